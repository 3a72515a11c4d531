// At start-up, the runs that were never saved: the journals no process holds (journalcourse.h),
// left by a program that died or a machine that lost its power.
#pragma once

class QWidget;

// Asks about the orphaned journals, in boxes parented to `parent`: first those beyond the bounds
// (older than 30 days, or the oldest beyond 1 GiB together), named and removed when the user
// agrees; then the others in one question, each named by its titles, start and points: reopen
// them (each in a measurement window, not saved), discard them, or keep them for later (the
// answer to Escape). Asks nothing when there is none, or when journals are off.
void proposereprise(QWidget* parent);
