#pragma once
// The two volume groups the player controls.

enum class AudioType { Music = 0, Sound = 1 };
