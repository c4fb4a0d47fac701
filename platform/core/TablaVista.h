#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace nuva {

// Reads the display texts of one column, cell after cell. A long job (a save, a copy) asks for
// one per column before it starts, so that the way from the column to its storage is found
// once, not for every cell.
class LectorTexto {
public:
    virtual ~LectorTexto() = default;
    // Appends the text of the cell in this row to destino.
    virtual void leer(qsizetype fila, QString& destino) const = 0;
    // The length of that text.
    virtual qsizetype largo(qsizetype fila) const = 0;
};

// What a grid shows, as the exporters and the clipboard copy see it: the visible columns in
// their order and the rows to write in the view's order (after the operator's sort and filter).
class TablaVista {
public:
    struct Columna {
        QString titulo;
        bool numerica = false; // numbers are written as number cells, everything else as text
        bool fecha = false;    // dates (QDate/QDateTime values) are written as date cells by spreadsheets
    };
    // How a row stands out where the grid marks it: its background and the note that says why.
    struct Marca {
        quint32 fondo = 0; // 0xRRGGBB
        QString nota;
    };

    virtual ~TablaVista() = default;
    virtual QVector<Columna> columnas() const = 0;
    virtual qsizetype filas() const = 0;
    // Raw value: a double/int for numeric columns, a QDate/QDateTime for date columns (a text
    // there is a stored value that is no date), a null QVariant when the cell has no value.
    virtual QVariant valor(qsizetype fila, int columna) const = 0;
    // The text the grid displays for the cell.
    virtual QString texto(qsizetype fila, int columna) const = 0;
    // Appends that text to destino; writers that build lines read cells this way, so that a table
    // over a dataset hands them over straight from its storage.
    virtual void leerTexto(qsizetype fila, int columna, QString& destino) const { destino += texto(fila, columna); }
    // The length of that text.
    virtual qsizetype largoTexto(qsizetype fila, int columna) const { return texto(fila, columna).size(); }
    // A reader of the column's texts, valid while the table and what it reads stay as they are.
    virtual std::unique_ptr<LectorTexto> lectorTexto(int columna) const;
    // A reader for each of the first `columnas` columns, for a writer that reads every row's
    // cells from the first column on: what is done once a row may be left to the first reader.
    virtual std::vector<std::unique_ptr<LectorTexto>> lectoresPorFila(int columnas) const;
    // The row's mark; most tables have none, and their files are written as if marks did not exist.
    virtual std::optional<Marca> marca(qsizetype fila) const
    {
        Q_UNUSED(fila);
        return std::nullopt;
    }
    // Every background marca() gives, each once, so that a writer declares its formats before the
    // rows; empty when no row is marked.
    virtual QVector<quint32> fondosMarca() const { return {}; }
};

// A reader for each column, in order, for a writer that reads every row's cells from the first
// column on (TablaVista::lectoresPorFila).
std::vector<std::unique_ptr<LectorTexto>> lectoresTexto(const TablaVista& tabla, int columnas);

// Reads through the table's leerTexto and largoTexto, cell by cell.
class LectorPorCelda : public LectorTexto {
public:
    LectorPorCelda(const TablaVista& tabla, int columna) : tabla_(tabla), columna_(columna) {}
    void leer(qsizetype fila, QString& destino) const override { tabla_.leerTexto(fila, columna_, destino); }
    qsizetype largo(qsizetype fila) const override { return tabla_.largoTexto(fila, columna_); }

private:
    const TablaVista& tabla_;
    int columna_;
};

inline std::unique_ptr<LectorTexto> TablaVista::lectorTexto(int columna) const
{
    return std::make_unique<LectorPorCelda>(*this, columna);
}

inline std::vector<std::unique_ptr<LectorTexto>> TablaVista::lectoresPorFila(int columnas) const
{
    std::vector<std::unique_ptr<LectorTexto>> r;
    r.reserve(size_t(std::max(columnas, 0)));
    for (int c = 0; c < columnas; ++c)
        r.push_back(lectorTexto(c));
    return r;
}

inline std::vector<std::unique_ptr<LectorTexto>> lectoresTexto(const TablaVista& tabla, int columnas)
{
    return tabla.lectoresPorFila(columnas);
}

} // namespace nuva
