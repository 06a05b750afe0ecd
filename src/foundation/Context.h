// Context: the small record handed to analytics with a purchase or a claimed gift.
#pragma once

#include <string>
#include <utility>

namespace pellora {

struct Context {
    std::string Id;
    std::string Where;
    std::string Product;
    int Coin = 0;
    int Gem = 0;
    int AP = 0;

    Context() = default;
    Context(std::string id, std::string where) : Id(std::move(id)), Where(std::move(where)) {}

    Context& setProduct(std::string product, int c, int g, int a) {
        Product = std::move(product);
        Coin = c;
        Gem = g;
        AP = a;
        return *this;
    }
};

} // namespace pellora
