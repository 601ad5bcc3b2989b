// Overloaded: one visitor of a variant made of lambdas, one for each alternative or a
// generic one for the rest:
//   std::visit(Overloaded{[](const TimerSent& sent) { ... }, [](const auto&) { ... }}, event);
#pragma once

namespace orva {

template <class... Visits>
struct Overloaded : Visits... {
    using Visits::operator()...;
};
template <class... Visits>
Overloaded(Visits...) -> Overloaded<Visits...>;

}  // namespace orva
