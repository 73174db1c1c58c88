#pragma once
// The German text for the break scheduler's state, as the main window's
// countdown and the tray icon's hint show it.

#include <QString>

class TBreakScheduler;

// "HH:MM:SS" while the countdown runs, "inaktiv" while the user is away,
// "wartet (Vollbild)" while the prompter waits, "Timer pausiert!" or
// "Timer ist aus!", "pausiert bis 14:30" during a pause for a while,
// "Feierabend" outside the working hours; empty while the owner is being created.
QString CountdownText(const TBreakScheduler& Scheduler);
