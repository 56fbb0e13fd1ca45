/*
 * Declares the table of OpenGL function pointers through which the renderer talks to the driver.
 * One macro list names the functions, and it is expanded twice: here into the fields of GlApi, and
 * in Load into one lookup per field, so the two cannot drift apart. Load has to succeed before a
 * field is called, because the fields start as null. IsEs goes through the table as well, so it
 * also comes after Load.
 */
#pragma once
// The OpenGL ES 3 functions the renderer uses, looked up once through the window's loader. Only
// this table is called: the headers' prototypes are turned off, so a direct call does not build.
#include <string>

// Has to stand before the include, because gl3.h turns the prototypes on itself when the macro is
// not defined. The value must be 0, not merely defined, since the header tests it with #if. The
// PFNGL pointer types used below are declared either way. A file that includes gl3.h ahead of this
// header gets the prototypes, as the include guard then skips the second pass.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

namespace netful {

// Each row gives the pointer type, the field name and the GL name. The row for Clear becomes the
// field `PFNGLCLEARPROC Clear = nullptr;` and, in Load, `Clear =
// reinterpret_cast<PFNGLCLEARPROC>(loader("glClear"))`. That cast accepts any type, so a type that
// does not belong to the name compiles and fails only when called. Every row is required: adding a
// function that some drivers lack makes Load fail there. Each row but the last ends in a
// backslash, and a new row at the end needs one put on the row above.
#define NETFUL_GL_FUNCTIONS(X)                                                              \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture, glActiveTexture)                               \
    X(PFNGLATTACHSHADERPROC, AttachShader, glAttachShader)                                  \
    X(PFNGLBINDBUFFERPROC, BindBuffer, glBindBuffer)                                        \
    X(PFNGLBINDTEXTUREPROC, BindTexture, glBindTexture)                                     \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray, glBindVertexArray)                         \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate, glBlendFuncSeparate)                   \
    X(PFNGLBUFFERDATAPROC, BufferData, glBufferData)                                        \
    X(PFNGLCLEARPROC, Clear, glClear)                                                       \
    X(PFNGLCLEARCOLORPROC, ClearColor, glClearColor)                                        \
    X(PFNGLCOMPILESHADERPROC, CompileShader, glCompileShader)                               \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram, glCreateProgram)                               \
    X(PFNGLCREATESHADERPROC, CreateShader, glCreateShader)                                  \
    X(PFNGLCULLFACEPROC, CullFace, glCullFace)                                              \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, glDeleteBuffers)                               \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram, glDeleteProgram)                               \
    X(PFNGLDELETESHADERPROC, DeleteShader, glDeleteShader)                                  \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures, glDeleteTextures)                            \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays, glDeleteVertexArrays)                \
    X(PFNGLDEPTHFUNCPROC, DepthFunc, glDepthFunc)                                           \
    X(PFNGLDEPTHMASKPROC, DepthMask, glDepthMask)                                           \
    X(PFNGLDISABLEPROC, Disable, glDisable)                                                 \
    X(PFNGLDRAWELEMENTSPROC, DrawElements, glDrawElements)                                  \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced, glDrawElementsInstanced)       \
    X(PFNGLENABLEPROC, Enable, glEnable)                                                    \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, glEnableVertexAttribArray) \
    X(PFNGLFINISHPROC, Finish, glFinish)                                                    \
    X(PFNGLFRONTFACEPROC, FrontFace, glFrontFace)                                           \
    X(PFNGLGENBUFFERSPROC, GenBuffers, glGenBuffers)                                        \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap, glGenerateMipmap)                            \
    X(PFNGLGENTEXTURESPROC, GenTextures, glGenTextures)                                     \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays, glGenVertexArrays)                         \
    X(PFNGLGETERRORPROC, GetError, glGetError)                                              \
    X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC, GetFramebufferAttachmentParameteriv,    \
      glGetFramebufferAttachmentParameteriv)                                                \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, glGetProgramInfoLog)                   \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv, glGetProgramiv)                                  \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, glGetShaderInfoLog)                      \
    X(PFNGLGETSHADERIVPROC, GetShaderiv, glGetShaderiv)                                     \
    X(PFNGLGETSTRINGPROC, GetString, glGetString)                                           \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, glGetUniformLocation)                \
    X(PFNGLLINKPROGRAMPROC, LinkProgram, glLinkProgram)                                     \
    X(PFNGLPIXELSTOREIPROC, PixelStorei, glPixelStorei)                                     \
    X(PFNGLREADPIXELSPROC, ReadPixels, glReadPixels)                                        \
    X(PFNGLSCISSORPROC, Scissor, glScissor)                                                 \
    X(PFNGLSHADERSOURCEPROC, ShaderSource, glShaderSource)                                  \
    X(PFNGLSTENCILFUNCPROC, StencilFunc, glStencilFunc)                                     \
    X(PFNGLSTENCILMASKPROC, StencilMask, glStencilMask)                                     \
    X(PFNGLSTENCILOPPROC, StencilOp, glStencilOp)                                           \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D, glTexImage2D)                                        \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri, glTexParameteri)                               \
    X(PFNGLUNIFORM1FPROC, Uniform1f, glUniform1f)                                           \
    X(PFNGLUNIFORM1IPROC, Uniform1i, glUniform1i)                                           \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv, glUniform3fv)                                        \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv, glUniform4fv)                                        \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv, glUniformMatrix3fv)                      \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv, glUniformMatrix4fv)                      \
    X(PFNGLUSEPROGRAMPROC, UseProgram, glUseProgram)                                        \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor, glVertexAttribDivisor)             \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, glVertexAttribPointer)             \
    X(PFNGLVIEWPORTPROC, Viewport, glViewport)

// Holds plain pointers and owns nothing, so a copy works as well as the original and there is
// nothing to release. Calling a field that is still null crashes, so a table whose Load returned
// false must not be used: the entries after the missing one were not looked up.
struct GlApi {
// The GL name is not needed for a field, but the parameter stays because the list passes three
// arguments to whatever macro it is given. The semicolon sits inside the macro, as the rows have
// no separator between them.
#define NETFUL_GL_FIELD(type, field, name) type field = nullptr;
    // Declares the fields in list order. Load walks the same order, which decides the function its
    // error names when several are missing.
    NETFUL_GL_FUNCTIONS(NETFUL_GL_FIELD)
#undef NETFUL_GL_FIELD

    using Loader = void* (*)(const char* name);
    // Looks every function up; false with `error` naming the first one missing.
    bool Load(Loader loader, std::string& error);
    // True when the current context is OpenGL ES (shaders then start "#version 300 es").
    bool IsEs() const;
};

}  // namespace netful
