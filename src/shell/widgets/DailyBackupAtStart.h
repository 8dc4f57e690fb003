#pragma once

class TFrmData;

// The automatic backup of the day, when it is due, before the login window: a progress window
// while the copy runs, and a failure reported in a message box; the start goes on either way.
void RunDailyBackupAtStart(TFrmData& data);
