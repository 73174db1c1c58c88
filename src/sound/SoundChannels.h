#pragma once
// The program's sound channels: each one a TVYSoundPlayer. Installed once at
// start, so the prompter, the buttons and the exercise window play through
// the real player.

void InstallSoundPlayerChannels();
