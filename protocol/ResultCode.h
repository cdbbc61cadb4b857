#pragma once

// The result codes of the room protocol: every answer of the room server and every callback of the client.
namespace protocol::ResultCode {
inline constexpr int Success = 0;
inline constexpr int AuthError = 1;         // bad or expired token, wrong application key, user mismatch
inline constexpr int NotFound = 2;          // no such room, or no such (or expired) session
inline constexpr int Full = 3;              // the room is full, or no matching room has a free seat
inline constexpr int BadRequest = 4;        // unreadable frame, unknown operation, bad argument
inline constexpr int WrongState = 5;        // e.g. chat without a joined room
inline constexpr int RateLimited = 6;       // too many requests from this connection
inline constexpr int TooLarge = 7;          // frame over the size limit; the server then closes
inline constexpr int Resumed = 8;           // connect: connected again with the old session
inline constexpr int Recoverable = 9;       // client only, connect: the link broke, the session can be resumed
inline constexpr int ConnectionError = 10;  // client only, connect: no connection could be made; start afresh
inline constexpr int NotOffered = 11;       // createRoom: the table matches none of the web API's table offers
}  // namespace protocol::ResultCode
