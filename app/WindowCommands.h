#pragma once
// Window > Close and Window > Close All, shared by the model view and the report view.

class CView;

// Closes the view's child frame as its close box would (with the document's save prompt).
void CloseViewWindow(CView& view);
// Offers every open document, models and reports, for saving and closes it.
void CloseAllWindows();
