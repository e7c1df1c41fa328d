#pragma once
// Backend only (never included by game code): the GL entry points the renderer uses,
// fetched from the context at start, so the same code drives GL ES 3 and desktop GL 3.3.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

#define VT_GL_FUNCTIONS(X)                              \
    X(ActiveTexture, ACTIVETEXTURE)                     \
    X(AttachShader, ATTACHSHADER)                       \
    X(BindBuffer, BINDBUFFER)                           \
    X(BindFramebuffer, BINDFRAMEBUFFER)                 \
    X(BindTexture, BINDTEXTURE)                         \
    X(BindVertexArray, BINDVERTEXARRAY)                 \
    X(BlendFuncSeparate, BLENDFUNCSEPARATE)             \
    X(BlitFramebuffer, BLITFRAMEBUFFER)                 \
    X(BufferData, BUFFERDATA)                           \
    X(BufferSubData, BUFFERSUBDATA)                     \
    X(Clear, CLEAR)                                     \
    X(ClearColor, CLEARCOLOR)                           \
    X(CompileShader, COMPILESHADER)                     \
    X(CreateProgram, CREATEPROGRAM)                     \
    X(CreateShader, CREATESHADER)                       \
    X(CullFace, CULLFACE)                               \
    X(DeleteBuffers, DELETEBUFFERS)                     \
    X(DeleteFramebuffers, DELETEFRAMEBUFFERS)           \
    X(DeleteProgram, DELETEPROGRAM)                     \
    X(DeleteShader, DELETESHADER)                       \
    X(DeleteTextures, DELETETEXTURES)                   \
    X(DeleteVertexArrays, DELETEVERTEXARRAYS)           \
    X(DepthFunc, DEPTHFUNC)                             \
    X(DepthMask, DEPTHMASK)                             \
    X(Disable, DISABLE)                                 \
    X(DrawArrays, DRAWARRAYS)                           \
    X(DrawArraysInstanced, DRAWARRAYSINSTANCED)         \
    X(DrawElements, DRAWELEMENTS)                       \
    X(DrawElementsInstanced, DRAWELEMENTSINSTANCED)     \
    X(Enable, ENABLE)                                   \
    X(EnableVertexAttribArray, ENABLEVERTEXATTRIBARRAY) \
    X(Finish, FINISH)                                   \
    X(FrontFace, FRONTFACE)                             \
    X(FramebufferTexture2D, FRAMEBUFFERTEXTURE2D)       \
    X(GenBuffers, GENBUFFERS)                           \
    X(GenFramebuffers, GENFRAMEBUFFERS)                 \
    X(GenTextures, GENTEXTURES)                         \
    X(GenVertexArrays, GENVERTEXARRAYS)                 \
    X(GetError, GETERROR)                               \
    X(GetProgramInfoLog, GETPROGRAMINFOLOG)             \
    X(GetProgramiv, GETPROGRAMIV)                       \
    X(GetShaderInfoLog, GETSHADERINFOLOG)               \
    X(GetShaderiv, GETSHADERIV)                         \
    X(GetString, GETSTRING)                             \
    X(GetUniformLocation, GETUNIFORMLOCATION)           \
    X(LinkProgram, LINKPROGRAM)                         \
    X(PixelStorei, PIXELSTOREI)                         \
    X(ReadPixels, READPIXELS)                           \
    X(Scissor, SCISSOR)                                 \
    X(ShaderSource, SHADERSOURCE)                       \
    X(TexImage2D, TEXIMAGE2D)                           \
    X(TexParameteri, TEXPARAMETERI)                     \
    X(Uniform1f, UNIFORM1F)                             \
    X(Uniform1i, UNIFORM1I)                             \
    X(Uniform2f, UNIFORM2F)                             \
    X(Uniform3f, UNIFORM3F)                             \
    X(Uniform4f, UNIFORM4F)                             \
    X(UniformMatrix4fv, UNIFORMMATRIX4FV)               \
    X(UseProgram, USEPROGRAM)                           \
    X(VertexAttribDivisor, VERTEXATTRIBDIVISOR)         \
    X(VertexAttribPointer, VERTEXATTRIBPOINTER)         \
    X(Viewport, VIEWPORT)

namespace vt::gl {

// One context's functions under their GL names less the prefix, so that gl.Clear(...) reads much
// like a plain GL call. The pointers are null until Load has run, and calling one before that is
// undefined.
struct Api {
// For the pair (Clear, CLEAR) this yields the member PFNGLCLEARPROC Clear = nullptr. The macro is
// undefined right after use, which keeps it out of the files that include this header.
#define VT_GL_DECLARE(name, upper) PFNGL##upper##PROC name = nullptr;
    VT_GL_FUNCTIONS(VT_GL_DECLARE)
#undef VT_GL_DECLARE
    PFNGLRELEASESHADERCOMPILERPROC ReleaseShaderCompiler = nullptr;  // may be missing
    // Load overwrites this with its own argument. It decides which version line ShaderHeader
    // gives, so it has to match the context the functions came from.
    bool es = true;  // GL ES context (else desktop core)
};

// Fetches every entry point with `getProc`; false when one is missing.
bool Load(Api& api, void* (*getProc)(const char*), bool es);
// Returns a reference to the shared table, so one fetched before Load sees the pointers once they
// are filled in.
const Api& Get();
// "#version 300 es" or "#version 330 core", with default precision for ES.
const char* ShaderHeader();
// Compiles and links; 0 (after a warning line) on failure.
GLuint BuildProgram(const char* vertexBody, const char* fragmentBody, const char* what);
// Every program is built: the compiler's own tables can go (Mesa keeps its built-in
// functions, about 6 MB, until told so; a later compile makes them again).
void ReleaseShaderCompiler();

}  // namespace vt::gl
