/* The Android build links OpenGL ES 3 directly (libGLESv3 exports every entry point the
 * renderer calls), so it needs no dispatch library; this header stands in for libepoxy's
 * <epoxy/gl.h> with the GLES 3.0 declarations and the version queries the engine asks. */
#pragma once

#include <GLES3/gl3.h>
#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The context's version times ten (30 for OpenGL ES 3.0), as libepoxy reports it. */
int epoxy_gl_version(void);
/* Always false here: the context is OpenGL ES. */
bool epoxy_is_desktop_gl(void);

#ifdef __cplusplus
}
#endif
