/*
 * Keeps one ComponentKind per C++ type, made on first request, and hands out rising type indices,
 * both under one lock.
 */
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "platform/Component.h"

namespace netful {

namespace {
std::mutex& KindLock() {
    static std::mutex m;
    return m;
}
}  // namespace

ComponentKind& ComponentKind::Of(const std::type_info& type) {
    static std::unordered_map<std::type_index, std::unique_ptr<ComponentKind>> kinds;
    std::lock_guard<std::mutex> lock(KindLock());
    auto& k = kinds[std::type_index(type)];
    if (!k) k.reset(new ComponentKind(type));
    return *k;
}

// Grown entries are filled with 0, which is neither yes (1) nor no (-1), so skipped indices still
// read as not learned.
void ComponentKind::Learn(uint32_t index, bool yes) {
    if (index >= is_.size()) is_.resize(index + 1, 0);
    is_[index] = yes ? 1 : -1;
}

uint32_t NextComponentTypeIndex() {
    static uint32_t next = 0;
    std::lock_guard<std::mutex> lock(KindLock());
    return next++;
}

}  // namespace netful
