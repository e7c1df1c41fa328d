/*
 * Scans the text once, counting open brackets outside strings and stopping at the first one too
 * deep.
 */
#include "platform/core/JsonDepth.h"

namespace vt {

bool JsonDepthAtMost(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so \" does not end the string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Stray closers stop at 0; a negative count would let later brackets nest too deep.
            --depth;
        }
    }
    return true;
}

}  // namespace vt
