#pragma once

// How the table screen was entered.
enum class TableType { None = 0, ActiveTable = 1, LobbyTable = 2 };
