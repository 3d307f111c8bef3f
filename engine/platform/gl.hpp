#pragma once
// The OpenGL entry points. Desktop builds link the core-profile library and
// use its prototypes directly; the phone build takes the GLES 3 headers. The
// renderer uses only the subset the two share.

#if defined(__ANDROID__)
#include <GLES3/gl3.h>
#define TILEFALL_GLES 1
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#define TILEFALL_GLES 0
#endif
