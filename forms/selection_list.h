// Selection lists: the look-up window that lists seven entries of a data file at a
// time, code on the left and description on the right, in code order through the
// file's key index or in record-number order. The operator pages both ways (wrapping
// at either end), narrows the list by typing the beginning of a code, and picks an
// entry; records that another station holds locked are left out. Owns the shared
// last-selected-record variable.
#pragma once

#include <cstdint>

#include "runtime/message_location.h"
#include "runtime/status.h"

namespace forms {

// Message location and statuses of the selection list.
constexpr runtime::MessageLocation kSelectionLocation{152};
constexpr int16_t kListWindowFailed = 84;
// The operator quit the list, or it could not be set up (runtime/status.h).
using runtime::status::kBack;
// The set-up failures shown with message 152.
using runtime::status::kBadHandle;            // a file of the list is not open
using runtime::status::kNotInDictionary;      // a field of the list is missing
using runtime::status::kTypeNotInDictionary;  // no look-up definition

// Runs the look-up list of a field item (its look-up definition is the kind-6 item at
// the same form, row and column). `code` holds the field's text (at least the field's
// width + 1 bytes): a code that is not blank positions the list. 0 when an entry was
// chosen (its code is written into `code`, without leading blanks when right-justified,
// and its record number into last_selected_record), 45 when the operator quit or the
// list could not be shown. Mode 0 only checks the definition: 0 when its files and
// fields exist, 45 otherwise, showing nothing.
int16_t select_from_list(const uint8_t* field_item, char* code, int16_t mode);

// The record number of the entry last chosen from a selection list.
int32_t& last_selected_record();

}  // namespace forms
