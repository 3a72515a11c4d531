// The bench's one publishing client (reseau/publieur.h) in the program: made at start-up when the
// preferences (tavrilog.conf) name a broker, shared by the live display and every measurement
// window's run, ended when the program ends. Its own thread does all the network work: the
// windows only queue messages.
#pragma once

#include <string>

class Publieur;

// Makes the client from the preferences: nothing when they name no broker. Answers the message
// of a broker address, bench name or password file that cannot be used (the program then goes on
// without publishing), empty otherwise.
std::string demarreposte();
// The client; null when the preferences name no broker or it could not be made.
Publieur* posteclasse();
// Hands what is queued to the broker within 2 s, publishes "offline" and ends the client.
void termineposte();
