#pragma once

#include <vector>

namespace vorlek {

// What one emission of a watched list changed since the emission before it. A full read knows
// nothing of the previous list (`everything`); a patch names the rows the commit touched: the
// record each had in the previous list (`before`: rows updated, or gone from the list) and the
// record each has in the new one (`after`: rows updated, or new to the list). A row in both is
// an update; the order of each side is the order in which the rows were re-read.
template<typename R>
struct ListChanges {
    bool everything = true;
    std::vector<R> before;
    std::vector<R> after;
};

}  // namespace vorlek
