// asio's compiled parts (and its TLS layer), built once here instead of inline in every file that uses it.
// BOOST_ASIO_SEPARATE_COMPILATION comes from the rummy::beast target, so every user agrees on it.
#include <boost/asio/impl/src.hpp>
#include <boost/asio/ssl/impl/src.hpp>
