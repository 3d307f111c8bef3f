/*
 * Frees a life token once release() has counted it to zero.
 */
#include "engine/core/ref.hpp"

namespace eng {

void LifeToken::destroy(LifeToken* token) { delete token; }

}  // namespace eng
