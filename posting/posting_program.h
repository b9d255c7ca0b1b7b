// Which of the two posting programs a shared calculation serves, where their rules
// differ: the automatic posting run and the interactive posting of single employees.
#pragma once

namespace posting {

enum class PostingProgram {
  automatic,    // the posting run over a selection of employees
  interactive,  // posting, showing and correcting one employee at a time
};

}  // namespace posting
