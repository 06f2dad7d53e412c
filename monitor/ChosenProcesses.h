#pragma once

#include "ListedProcesses.h"
#include "ProcessIdentity.h"
#include "ProcessTableGrid.h"

#include <string>
#include <vector>

namespace tervane {

// One process the user chose, with the name its row showed then.
struct ChosenProcess {
    ProcessIdentity process;
    std::string name;
    friend bool operator==(const ChosenProcess&, const ChosenProcess&) = default;
};

// The processes of the rows the user selected, taken at the moment they set
// the selection. The highlight stays on row positions while refreshes move
// other processes through those rows; the commands act on this record, so
// they end what the user chose and nothing a refresh moved under the
// highlight since.
class ChosenProcesses {
public:
    // Takes the processes of the grid's selected rows, top to bottom, as
    // `listed` names them now. A row that lists no process (the blank row)
    // chooses none.
    void choose(const ProcessTableGrid& grid, const ListedProcesses& listed);
    void clear() { chosen_.clear(); }
    const std::vector<ChosenProcess>& processes() const { return chosen_; }

private:
    std::vector<ChosenProcess> chosen_;
};

}  // namespace tervane
