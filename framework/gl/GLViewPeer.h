#pragma once
// The window side of an OpenGL view, seen from the view. The view owns its display lists and
// draws; the peer owns the window and its rendering context.
//
// What every peer (the Qt widget, the offscreen one) promises its view:
// - No context before the first paint. Until the window has painted once, MakeCurrent fails
//   and the view has nothing to build lists in.
// - ContextCreated only from the paint path: a paint that finds a context its client has not
//   seen (the first one, or a new one after the window changed parent) calls ContextCreated
//   with it current, then Resized when the size is news to the client, then Paint. A client set
//   while a context exists hears of it at the next paint the same way.
// - One share group: the contexts of all views share lists and textures, so a list built in
//   one view draws in another, and a context change keeps what was built.
// - Device pixels everywhere: Width/Height, Resized, the view's WM_SIZE and client rectangle,
//   and the points of its mouse and wheel messages. DevicePixelRatio() says how many device
//   pixels one logical pixel of the window has.
// - No paint inside a paint: a paint asked for while one runs is dropped and one repaint
//   follows once it has finished.
// - GrabImage paints a frame now and returns it; inside a paint it returns what the frame
//   holds so far without painting again.

#include "framework/gl/GLContext.h"

namespace fwgl {

class GLViewClient {
public:
    virtual ~GLViewClient() = default;
    // A new context is current: generate and build every list, texture and font.
    virtual void ContextCreated(GLContext& context) = 0;
    // The context is about to go (it is current): free what ContextCreated made.
    virtual void ContextDestroying(GLContext& context) {}
    // The drawable has a new size in device pixels.
    virtual void Resized(int width, int height) {}
    // Draw one frame; the context is current and its framebuffer bound.
    virtual void Paint(GLContext& context) = 0;
};

class GLViewPeer : public GLContext {
public:
    // The client is not owned; null detaches it (the peer then clears to black).
    virtual void SetClient(GLViewClient* client) = 0;
    // Repaint at the next turn of the event loop.
    virtual void RequestRepaint() = 0;
    // Repaint before returning (inside a paint: once that paint has finished).
    virtual void RepaintNow() = 0;
    // True while the window's own paint runs (the view's WM_PAINT). A widget window shows
    // only what is drawn then: a view asked to paint at another time calls RepaintNow.
    virtual bool IsPainting() const = 0;
    // A frame painted now, top row first (see above).
    virtual GLImage GrabImage() = 0;
};

}  // namespace fwgl
