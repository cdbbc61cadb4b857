// Beast's compiled parts, built once here instead of inline in every file that uses it.
// BOOST_BEAST_SEPARATE_COMPILATION comes from the rummy::beast target, so every user agrees on it.
#include <boost/beast/src.hpp>
