/*
 * Fills the OpenGL function table through the window's loader and tells an ES context from a
 * desktop one by its version string.
 */
#include "backend/GlApi.h"

#include <cstring>

namespace netful {

bool GlApi::Load(Loader loader, std::string& error) {
#define NETFUL_GL_LOAD(type, field, name)                   \
    field = reinterpret_cast<type>(loader(#name));          \
    if (!field) {                                           \
        error = "the OpenGL function " #name " is missing"; \
        return false;                                       \
    }
    NETFUL_GL_FUNCTIONS(NETFUL_GL_LOAD)
#undef NETFUL_GL_LOAD
    return true;
}

// Needs a successful Load and a current context, as GetString is itself a table entry; no version
// string counts as not ES.
bool GlApi::IsEs() const {
    const char* version = reinterpret_cast<const char*>(GetString(GL_VERSION));
    return version && std::strstr(version, "OpenGL ES") != nullptr;
}

}  // namespace netful
