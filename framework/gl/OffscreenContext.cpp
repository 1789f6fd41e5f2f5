#include "framework/gl/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace fwgl {

namespace {

// The framebuffer-object entry points are not part of GL 1.x; they are looked up at run time.
struct FboFunctions {
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;

    bool Load()
    {
        GenFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(eglGetProcAddress("glGenFramebuffers"));
        DeleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(eglGetProcAddress("glDeleteFramebuffers"));
        BindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(eglGetProcAddress("glBindFramebuffer"));
        GenRenderbuffers = reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(eglGetProcAddress("glGenRenderbuffers"));
        DeleteRenderbuffers = reinterpret_cast<PFNGLDELETERENDERBUFFERSPROC>(eglGetProcAddress("glDeleteRenderbuffers"));
        BindRenderbuffer = reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(eglGetProcAddress("glBindRenderbuffer"));
        RenderbufferStorage = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEPROC>(eglGetProcAddress("glRenderbufferStorage"));
        FramebufferRenderbuffer = reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(eglGetProcAddress("glFramebufferRenderbuffer"));
        CheckFramebufferStatus = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(eglGetProcAddress("glCheckFramebufferStatus"));
        return GenFramebuffers && DeleteFramebuffers && BindFramebuffer && GenRenderbuffers && DeleteRenderbuffers
            && BindRenderbuffer && RenderbufferStorage && FramebufferRenderbuffer && CheckFramebufferStatus;
    }
};

bool HasExtension(const char* list, const char* name)
{
    if (!list)
        return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        const bool startOk = p == list || p[-1] == ' ';
        const bool endOk = p[n] == ' ' || p[n] == '\0';
        if (startOk && endOk)
            return true;
    }
    return false;
}

std::string EglErrorText(const char* what)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, " (EGL error 0x%04X)", static_cast<unsigned>(eglGetError()));
    return std::string(what) + buf;
}

// Every offscreen context shares its lists and textures with this one, which lives as long as
// the process: views then share one group whichever of them goes first, as on screen.
EGLContext ShareGroupRoot(EGLDisplay display, EGLConfig config, const EGLint* attributes)
{
    static std::mutex lock;
    static EGLContext root = EGL_NO_CONTEXT;
    std::lock_guard<std::mutex> guard(lock);
    if (root == EGL_NO_CONTEXT)
        root = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
    return root;
}

}  // namespace

struct OffscreenContext::Impl {
    EGLDisplay Display = EGL_NO_DISPLAY;
    EGLContext Context = EGL_NO_CONTEXT;
    FboFunctions Fbo;
    GLuint Framebuffer = 0;
    GLuint ColorBuffer = 0;
    GLuint DepthBuffer = 0;
};

OffscreenContext::OffscreenContext(int width, int height) : D(std::make_unique<Impl>())
{
    if (width <= 0 || height <= 0) {
        Error = "The offscreen framebuffer needs a positive size.";
        return;
    }
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        Error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless); install Mesa's EGL and DRI drivers.";
        return;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        Error = "EGL lacks eglGetPlatformDisplayEXT.";
        return;
    }
    D->Display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (D->Display == EGL_NO_DISPLAY) {
        Error = EglErrorText("No surfaceless EGL display");
        return;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(D->Display, &major, &minor)) {
        Error = EglErrorText("The surfaceless EGL display could not be initialised");
        D->Display = EGL_NO_DISPLAY;
        return;
    }
    const char* displayExtensions = eglQueryString(D->Display, EGL_EXTENSIONS);
    if (!HasExtension(displayExtensions, "EGL_KHR_surfaceless_context")) {
        Error = "EGL cannot make a context current without a surface (EGL_KHR_surfaceless_context).";
        return;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        Error = EglErrorText("EGL does not offer desktop OpenGL");
        return;
    }
    const EGLint configAttributes[] = {
        EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
        EGL_NONE,
    };
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Surfaceless Mesa may offer no pbuffer configs; any desktop-GL config does for an FBO.
    if (!eglChooseConfig(D->Display, configAttributes, &config, 1, &count) || count < 1) {
        const EGLint anyAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
        if (!eglChooseConfig(D->Display, anyAttributes, &config, 1, &count) || count < 1) {
            Error = EglErrorText("No EGL configuration for desktop OpenGL");
            return;
        }
    }
    const EGLint contextAttributes[] = {
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
        EGL_NONE,
    };
    D->Context = eglCreateContext(D->Display, config, ShareGroupRoot(D->Display, config, contextAttributes),
                                  contextAttributes);
    if (D->Context == EGL_NO_CONTEXT) {
        Error = EglErrorText("The compatibility-profile OpenGL context could not be created");
        return;
    }
    if (!eglMakeCurrent(D->Display, EGL_NO_SURFACE, EGL_NO_SURFACE, D->Context)) {
        Error = EglErrorText("The offscreen OpenGL context could not be made current");
        return;
    }
    if (!D->Fbo.Load()) {
        Error = "The OpenGL driver has no framebuffer objects.";
        eglMakeCurrent(D->Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        return;
    }
    FbWidth = width;
    FbHeight = height;
    if (!CreateFramebuffer())
        Error = "The offscreen framebuffer could not be completed.";
    eglMakeCurrent(D->Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

OffscreenContext::~OffscreenContext()
{
    if (D->Display == EGL_NO_DISPLAY)
        return;
    if (D->Context != EGL_NO_CONTEXT) {
        if (D->Framebuffer && eglMakeCurrent(D->Display, EGL_NO_SURFACE, EGL_NO_SURFACE, D->Context))
            DestroyFramebuffer();
        eglMakeCurrent(D->Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(D->Display, D->Context);
    }
    // The display is shared by every context of the process and Mesa counts no users, so it
    // is never terminated: that would pull it from under another live context.
    eglReleaseThread();
}

bool OffscreenContext::IsValid() const
{
    return Error.empty() && D->Framebuffer != 0;
}

bool OffscreenContext::CreateFramebuffer()
{
    auto& f = D->Fbo;
    f.GenFramebuffers(1, &D->Framebuffer);
    f.BindFramebuffer(GL_FRAMEBUFFER, D->Framebuffer);
    f.GenRenderbuffers(1, &D->ColorBuffer);
    f.BindRenderbuffer(GL_RENDERBUFFER, D->ColorBuffer);
    f.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, FbWidth, FbHeight);
    f.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, D->ColorBuffer);
    f.GenRenderbuffers(1, &D->DepthBuffer);
    f.BindRenderbuffer(GL_RENDERBUFFER, D->DepthBuffer);
    f.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, FbWidth, FbHeight);
    f.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, D->DepthBuffer);
    f.BindRenderbuffer(GL_RENDERBUFFER, 0);
    if (f.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        DestroyFramebuffer();
        return false;
    }
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, FbWidth, FbHeight);
    return true;
}

void OffscreenContext::DestroyFramebuffer()
{
    auto& f = D->Fbo;
    f.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (D->ColorBuffer)
        f.DeleteRenderbuffers(1, &D->ColorBuffer);
    if (D->DepthBuffer)
        f.DeleteRenderbuffers(1, &D->DepthBuffer);
    if (D->Framebuffer)
        f.DeleteFramebuffers(1, &D->Framebuffer);
    D->ColorBuffer = D->DepthBuffer = D->Framebuffer = 0;
}

bool OffscreenContext::MakeCurrent()
{
    if (!IsValid())
        return false;
    if (!eglMakeCurrent(D->Display, EGL_NO_SURFACE, EGL_NO_SURFACE, D->Context))
        return false;
    D->Fbo.BindFramebuffer(GL_FRAMEBUFFER, D->Framebuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, FbWidth, FbHeight);
    return true;
}

void OffscreenContext::DoneCurrent()
{
    if (D->Display != EGL_NO_DISPLAY)
        eglMakeCurrent(D->Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool OffscreenContext::Resize(int width, int height)
{
    if (width <= 0 || height <= 0 || D->Context == EGL_NO_CONTEXT || !Error.empty())
        return false;
    if (!eglMakeCurrent(D->Display, EGL_NO_SURFACE, EGL_NO_SURFACE, D->Context))
        return false;
    DestroyFramebuffer();
    FbWidth = width;
    FbHeight = height;
    const bool ok = CreateFramebuffer();
    if (!ok)
        Error = "The offscreen framebuffer could not be completed.";
    DoneCurrent();
    return ok;
}

GLImage OffscreenContext::ReadPixels()
{
    if (!IsValid())
        return {};
    const bool wasCurrent = eglGetCurrentContext() == D->Context;
    if (!wasCurrent && !MakeCurrent())
        return {};
    glFinish();
    GLImage image = ReadFramebufferImage(0, 0, FbWidth, FbHeight);
    if (!wasCurrent)
        DoneCurrent();
    return image;
}

}  // namespace fwgl
