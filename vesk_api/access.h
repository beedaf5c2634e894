// Who may use a menu item, a message area or a file area.
#pragma once

#include <cstdint>

struct FILES;
struct MESSAGE;
struct USER;

// The one rule: the user has at least `level`, and among the access flags all of `flags` and none of `denyFlags`.
bool HasAccess(const USER &user, uint16_t level, uint32_t flags, uint32_t denyFlags);

bool MayRead(const USER &user, const MESSAGE &area);
bool MayEnter(const USER &user, const FILES &area);

// Each of these includes the right to read or enter the area.
bool MayWrite(const USER &user, const MESSAGE &area);
bool MayDownload(const USER &user, const FILES &area);
bool MayUpload(const USER &user, const FILES &area);
