#include "framework/qt/GLViewWidget.h"

#include "framework/qt/InputMessages.h"
#include "framework/qt/QtApplication.h"

#include <QImage>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>

#include <GL/gl.h>

namespace fwqt {

CGLViewWidget::CGLViewWidget(QWidget* parent) : QOpenGLWidget(parent)
{
    setFormat(GLViewSurfaceFormat());
    // RepaintNow draws outside paintGL and the paint that follows only shows that frame: the
    // framebuffer must keep it (the default invalidates it before every paint). The view
    // clears its whole frame itself.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    // Keyboard input goes to the view when clicked, as a drawing surface expects.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

CGLViewWidget::~CGLViewWidget()
{
    // The base class destroys the context later; its end must not reach this part of the
    // object any more.
    disconnect(ContextEnding);
    // The context dies with the widget; let the client free its lists while it still can.
    if (context() && ClientHasContext && Client) {
        makeCurrent();
        Client->ContextDestroying(*this);
        doneCurrent();
    }
    ClientHasContext = false;
}

void CGLViewWidget::SetClient(fwgl::GLViewClient* client)
{
    if (client == Client)
        return;
    if (Client && ClientHasContext && context()) {
        makeCurrent();
        Client->ContextDestroying(*this);
        doneCurrent();
    }
    // The new client hears of the context and its size at the next paint.
    Client = client;
    ClientHasContext = false;
    SizeSent = {};
    Fresh = false;
    update();
}

void CGLViewWidget::RequestRepaint()
{
    Fresh = false;
    update();
}

void CGLViewWidget::RepaintNow()
{
    // A widget repaint is not always synchronous; the frame is drawn into the widget's
    // framebuffer here, and the composition that follows (or a grab) shows it without drawing
    // again. One frame per paint either way.
    if (InPaint) {
        RepaintAfter = true;
        return;
    }
    if (isHidden() || !context() || !context()->isValid()) {
        RequestRepaint();
        return;
    }
    makeCurrent();
    glViewport(0, 0, Width(), Height());
    const bool stands = RenderFrame();
    doneCurrent();
    Fresh = stands;
    update();
}

fwgl::GLImage CGLViewWidget::GrabImage()
{
    const QImage grabbed = grabFramebuffer().convertToFormat(QImage::Format_RGBA8888);
    fwgl::GLImage image;
    if (grabbed.isNull())
        return image;
    image.Width = grabbed.width();
    image.Height = grabbed.height();
    image.Rgba.resize(static_cast<std::size_t>(image.Width) * image.Height * 4);
    for (int y = 0; y < image.Height; ++y)
        std::copy_n(grabbed.constScanLine(y), image.Width * 4, image.Rgba.data() + static_cast<std::size_t>(y) * image.Width * 4);
    return image;
}

bool CGLViewWidget::MakeCurrent()
{
    if (!Painted || !context() || !context()->isValid())
        return false;
    makeCurrent();
    return QOpenGLContext::currentContext() == context();
}

void CGLViewWidget::DoneCurrent()
{
    // Inside a paint Qt still has to compose the frame: the context stays current.
    if (context() && !InPaint)
        doneCurrent();
}

int CGLViewWidget::Width() const
{
    return static_cast<int>(width() * devicePixelRatioF() + 0.5);
}

int CGLViewWidget::Height() const
{
    return static_cast<int>(height() * devicePixelRatioF() + 0.5);
}

bool CGLViewWidget::event(QEvent* event)
{
    if (ForwardInDevicePixels(*event))
        return true;
    return QOpenGLWidget::event(event);
}

bool CGLViewWidget::ForwardInDevicePixels(QEvent& event)
{
    // The drawable is in device pixels; the view's points must be too, or a click at a high
    // scale lands a scale's factor away from where it was made.
    const qreal ratio = devicePixelRatioF();
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        QMouseEvent scaled(mouse.type(), mouse.position() * ratio, mouse.scenePosition() * ratio,
                           mouse.globalPosition() * ratio, mouse.button(), mouse.buttons(), mouse.modifiers(),
                           mouse.pointingDevice());
        return ForwardInput(InputTarget, scaled);
    }
    case QEvent::Wheel: {
        const auto& wheel = static_cast<const QWheelEvent&>(event);
        QWheelEvent scaled(wheel.position() * ratio, wheel.globalPosition() * ratio, wheel.pixelDelta(),
                           wheel.angleDelta(), wheel.buttons(), wheel.modifiers(), wheel.phase(), wheel.inverted(),
                           wheel.source(), wheel.pointingDevice());
        return ForwardInput(InputTarget, scaled);
    }
    default:
        return ForwardInput(InputTarget, event);
    }
}

void CGLViewWidget::initializeGL()
{
    ++Generation;
    // Called again when a reparent gives the widget a new context; the old one announces its
    // end first, while it can still be made current.
    disconnect(ContextEnding);
    ContextEnding = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
                            &CGLViewWidget::ReleaseContextResources);
    // The client hears of the new context from the paint that first uses it.
    ClientHasContext = false;
    Painted = false;
    Fresh = false;
}

void CGLViewWidget::ReleaseContextResources()
{
    if (!Client || !ClientHasContext)
        return;
    makeCurrent();
    Client->ContextDestroying(*this);
    doneCurrent();
    ClientHasContext = false;
}

void CGLViewWidget::resizeGL(int, int)
{
    Fresh = false;
    // Before the client has the context it hears of the size from the paint, after ContextCreated.
    if (Client && ClientHasContext) {
        SizeSent = {Width(), Height()};
        Client->Resized(Width(), Height());
    }
}

void CGLViewWidget::paintGL()
{
    if (Fresh) {
        Fresh = false;
        return;
    }
    RenderFrame();
}

bool CGLViewWidget::RenderFrame()
{
    if (InPaint) {
        RepaintAfter = true;
        return false;
    }
    Painted = true;
    if (!Client) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return true;
    }
    InPaint = true;
    if (!ClientHasContext) {
        Client->ContextCreated(*this);
        ClientHasContext = true;
    }
    if (Client && SizeSent != QSize(Width(), Height())) {
        SizeSent = {Width(), Height()};
        Client->Resized(Width(), Height());
    }
    if (Client)
        Client->Paint(*this);
    InPaint = false;
    if (!RepaintAfter)
        return true;
    RepaintAfter = false;
    RequestRepaint();
    return false;
}

}  // namespace fwqt
