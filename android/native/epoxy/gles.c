/* See epoxy/gl.h. */
#include "epoxy/gl.h"

#include <stdio.h>

int epoxy_gl_version(void) {
    /* "OpenGL ES 3.2 <vendor text>" */
    const char* version = (const char*)glGetString(GL_VERSION);
    int major = 0, minor = 0;
    /* A null string or an unexpected prefix gives 0; "OpenGL ES 3.2" followed by vendor text gives
       32. */
    if (!version || sscanf(version, "OpenGL ES %d.%d", &major, &minor) != 2) return 0;
    return major * 10 + minor;
}

bool epoxy_is_desktop_gl(void) { return false; }
