/*
 * Shows the first limit lines and hides the rest; zero hides them all.
 */
#include "results/ResultRowManagement.h"

#include "chrome/Nodes.h"

namespace Pellora {

void ResultRowManagement::initRow(int limit) {
    for (int line = 0; line < kLines; ++line) Nodes::setShown(cell[static_cast<std::size_t>(line)], line < limit);
}

}  // namespace Pellora
