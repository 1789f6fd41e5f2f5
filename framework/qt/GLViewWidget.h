#pragma once
// The GL view peer on QOpenGLWidget: compatibility profile, depth buffer, legacy GL and
// display lists. The context is current only inside a paint or between MakeCurrent and
// DoneCurrent, as the view expects. Keeps the contract of GLViewPeer.h: sizes and input points
// in device pixels, context news only from the paint path.

#include "framework/gl/GLViewPeer.h"

#include <QOpenGLWidget>

class CWnd;

namespace fwqt {

class CGLViewWidget : public QOpenGLWidget, public fwgl::GLViewPeer {
    Q_OBJECT
public:
    explicit CGLViewWidget(QWidget* parent = nullptr);
    ~CGLViewWidget() override;

    // fwgl::GLViewPeer
    void SetClient(fwgl::GLViewClient* client) override;
    void RequestRepaint() override;
    void RepaintNow() override;
    bool IsPainting() const override { return InPaint; }
    fwgl::GLImage GrabImage() override;
    bool MakeCurrent() override;
    void DoneCurrent() override;
    int Width() const override;
    int Height() const override;
    double DevicePixelRatio() const override { return devicePixelRatioF(); }

    // Key, mouse and wheel input go to this window as its messages (null: none).
    void SetInputTarget(CWnd* window) { InputTarget = window; }

    // How many contexts this widget has had; a reparent to another window adds one.
    int ContextGeneration() const { return Generation; }

protected:
    bool event(QEvent* event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void ReleaseContextResources();
    // False when a repaint was asked for meanwhile: the frame does not stand.
    bool RenderFrame();
    bool ForwardInDevicePixels(QEvent& event);

    fwgl::GLViewClient* Client = nullptr;
    CWnd* InputTarget = nullptr;
    int Generation = 0;
    bool ClientHasContext = false;
    bool Painted = false;     // a frame was drawn in the current context
    QSize SizeSent;           // the drawable size the client last heard of
    bool InPaint = false;
    bool RepaintAfter = false;  // a paint was asked for while one ran
    bool Fresh = false;  // the framebuffer holds a frame drawn by RepaintNow
    QMetaObject::Connection ContextEnding;
};

}  // namespace fwqt
