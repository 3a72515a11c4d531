// A measurement window's run published to the classroom's broker (posteclasse.h): its points
// (QoS 1) on tavrilog/<bench>/run/<run>, its description (retained) at its start and at its end.
// <run> is the run's start in UTC and its window's number. Only queues: nothing here waits for
// the network, and the run keeps its schedule whatever the broker does.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class Publieur;
struct Descriptioncourse;
struct Mesure;
struct Tableau;
class TFrepere;

class Publicationrepere {
public:
    // The run `f` has just started; none when the program publishes nothing.
    static std::unique_ptr<Publicationrepere> demarre(const TFrepere& f);
    Publicationrepere(Publieur& publieur, std::unique_ptr<Descriptioncourse> description);
    // A run still open (its window freed while it recorded, the program ending) ends here with
    // the points published: its retained description never stays "recording" for ever.
    ~Publicationrepere();

    void point(const Mesure& m);
    // The run ended with the rows of `tableau` recorded: its final description, once.
    void termine(const Tableau& tableau);
    // For the progress line: the messages the client dropped so far because its queue was full,
    // and why the broker refuses the connection (a wrong password...); empty when neither.
    std::string texteperdus() const;

private:
    Publieur& publieur_;
    std::unique_ptr<Descriptioncourse> description_;
    bool termine_ = false;
    std::size_t points_ = 0; // published
};
