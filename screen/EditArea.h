#pragma once
// The movement edit area: every label, data edit, radio group and button of
// the scroll box, placed at its design position, bound to the movement data
// source, in the design tab order. The controls carry their design names, so
// the form and the tests find them by name.

class QWidget;
namespace dataset { class DataSet; class DataSource; }

struct EditAreaBinding {
    dataset::DataSource* source = nullptr;   // what the edits show
    dataset::DataSet* movements = nullptr;   // what the pickers write into
};

// Builds the controls as children of area, whose font they measure with.
void buildEditArea(QWidget& area, const EditAreaBinding& binding, double scale);
