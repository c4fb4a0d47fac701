#pragma once

#include <QByteArray>
#include <QStringView>
#include <vector>

namespace nuva {

// The cell notes of an Excel 97 workbook (BIFF8 comments), kept as Excel keeps them: one drawing
// per sheet with a hidden text box shape per note, all drawings listed in one drawing group in the
// workbook globals (MSODRAWINGGROUP: the dgg with one cluster entry per 1024 shape ids).
// After a sheet's cells, each note takes MSODRAWING (its shape: sp, opt, client anchor, client
// data; the sheet's first one opens the drawing and its group shape), OBJ (a note object: ftCmo,
// ftNts, ftEnd), MSODRAWING (client text box) and TXO with a CONTINUE of UTF-16 text and one of
// formatting runs; then a NOTE record per note names its cell, its object and the author.
//
// Ids: drawings are numbered 1, 2, ... in the order their sheets are opened. Each drawing takes
// whole clusters of 1024 shape ids, the next free ones (cluster k holds ids 1024k to 1024k+1023;
// the first cluster handed out is 1): its group shape takes the first id, note i the (i+1)-th.
// Object ids run 1 to n within each sheet. A sheet's records therefore depend only on the notes
// of the sheets opened before it, and the group lists the sheets opened since reiniciar(): a
// writer measures every sheet first, writes the group, then opens the sheets again in order.
// Memory: a few words per sheet with notes; nothing per note.
class NotasXls {
public:
    // Object ids are 16-bit and 0 names none.
    static constexpr qsizetype maxNotasHoja = 65535;

    // Forgets the sheets opened so far (a new pass over the workbook).
    void reiniciar();

    // Opens the next sheet, with `notas` notes (0 for a sheet without any). False when the sheet
    // cannot hold them (more than maxNotasHoja, or the workbook's drawing or shape ids are used
    // up): that sheet is then written without notes.
    bool abrirHoja(qsizetype notas);

    // Appends the records of note i (0 .. notas - 1) of the sheet opened last, the note of the
    // cell in row `fila` (1 .. 65535), column 0. The text is at most 32,767 characters.
    void objeto(QByteArray& b, qsizetype i, quint16 fila, QStringView texto) const;

    // Appends the NOTE record of note i of the sheet opened last.
    void nota(QByteArray& b, qsizetype i, quint16 fila) const;

    // MSODRAWINGGROUP with its CONTINUE records; empty when no sheet opened has notes.
    QByteArray grupo() const;

private:
    struct Dibujo {
        quint32 id;
        quint32 primerRacimo;
        quint32 formas; // its notes and its group shape
    };
    quint32 idForma(qsizetype j) const; // the j-th shape of the last drawing, 0 for its group

    std::vector<Dibujo> dibujos_; // the sheets with notes, in order
    quint32 siguienteRacimo_ = 1;
    bool conDibujo_ = false; // the sheet opened last has notes
};

} // namespace nuva
