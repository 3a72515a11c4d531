// The live display of the main window when the bench publishes (posteclasse.h): the same text as
// textebandeau() (vues/bandeau.h), from one reading of the devices, and those values published on
// tavrilog/<bench>/live. Publishing only queues: the display never waits for the network.
#pragma once

#include <string>

// textebandeau() and, with a publishing client, its values published: each device shown, with
// its channel name, expression and value (NaN, null in the payload, with the fault's text, for a
// device without a value or whose expression fails). An evaluation fault is thrown after the
// values are published, as textebandeau() throws it.
std::string textebandeauclasse();
