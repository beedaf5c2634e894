#pragma once

// Does what the key stands for on the console; most stand for nothing. False when the operator leaves the station.
[[nodiscard]] bool HandleOperatorKey(int key);
