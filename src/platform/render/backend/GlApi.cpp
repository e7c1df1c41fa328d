/*
 * Fills a table of GL function pointers through a lookup the caller passes in, keeps one copy for
 * the backend to share, and builds shader programs with it. Load has to succeed before
 * BuildProgram is called, because the calls there go through the pointers without a check. Its es
 * argument also settles which version header goes in front of each shader body.
 */
#include "platform/render/backend/GlApi.h"

#include <string>

#include "platform/core/Log.h"

namespace vt::gl {

namespace {
Api gApi;
}

bool Load(Api& api, void* (*getProc)(const char*), bool es) {
    bool ok = true;
    // GL ES 2 and GL 4.1 have it, a GL 3.3 core context need not.
    api.ReleaseShaderCompiler =
        reinterpret_cast<PFNGLRELEASESHADERCOMPILERPROC>(getProc("glReleaseShaderCompiler"));
#define VT_GL_LOAD(name, upper)                                           \
    api.name = reinterpret_cast<PFNGL##upper##PROC>(getProc("gl" #name)); \
    if (!api.name) {                                                      \
        Log::Warning("Drawing: GL function gl" #name " is missing");      \
        ok = false;                                                       \
    }
    VT_GL_FUNCTIONS(VT_GL_LOAD)
#undef VT_GL_LOAD
    api.es = es;
    // A caller may fill a table of its own; the copy lets Get and the functions below work from
    // the same pointers.
    if (&api != &gApi) gApi = api;
    return ok;
}

const Api& Get() { return gApi; }

void ReleaseShaderCompiler() {
    if (gApi.ReleaseShaderCompiler) gApi.ReleaseShaderCompiler();
}

const char* ShaderHeader() {
    return gApi.es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
}

namespace {
GLuint Compile(GLenum type, const char* body, const char* what) {
    const Api& gl = gApi;
    GLuint s = gl.CreateShader(type);
    // A version directive has to come before the rest of the source, so bodies are written without
    // one and the header goes in as the first string.
    const char* parts[] = {ShaderHeader(), body};
    gl.ShaderSource(s, 2, parts, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        gl.GetShaderInfoLog(s, sizeof buf, nullptr, buf);
        Log::Warning(std::string("Drawing: shader ") + what + " does not compile: " + buf);
        gl.DeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GLuint BuildProgram(const char* vertexBody, const char* fragmentBody, const char* what) {
    const Api& gl = gApi;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, what);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, what);
    if (!vs || !fs) {
        if (vs) gl.DeleteShader(vs);
        if (fs) gl.DeleteShader(fs);
        return 0;
    }
    GLuint p = gl.CreateProgram();
    gl.AttachShader(p, vs);
    gl.AttachShader(p, fs);
    gl.LinkProgram(p);
    // An attached shader is just marked here and goes away together with the program.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        gl.GetProgramInfoLog(p, sizeof buf, nullptr, buf);
        Log::Warning(std::string("Drawing: shader ") + what + " does not link: " + buf);
        gl.DeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace vt::gl
