#pragma once

namespace netful {

// One visitor from several lambdas, for std::visit over the field value variants.
template <class... Ts>
struct Overload : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overload(Ts...) -> Overload<Ts...>;

}  // namespace netful
