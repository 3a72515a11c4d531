// The choice of the columns shown from a data file with more than three value columns: a small
// dialog lists the columns by title with check boxes, at most three checked.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class QWidget;

// Asks which value columns become the three series. `titres`: every column's title, the time
// column first (empty titles are shown as "Colonne N"). `choix` holds the file column numbers
// checked first (from 2) and, when the user confirms, the ones checked, in file order. Answers
// false when the user cancels. Goes through the seam ui::crochets().colonnes when it is set.
bool demandecolonnes(QWidget* parent, const std::vector<std::string>& titres,
                     std::vector<std::size_t>& choix);
