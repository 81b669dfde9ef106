// LinesOwner: what a LinesLock needs of the editor field whose lines it locks: the field's line
// table, made on first use (the field's private_lines). The editor field implements it.
#pragma once

class LineManager;

class LinesOwner {
public:
    virtual ~LinesOwner() = default;
    // The field's line table; never null for a live field.
    virtual LineManager &private_lines() = 0;
};
