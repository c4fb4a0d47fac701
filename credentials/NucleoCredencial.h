#pragma once

#include "MemTable.h"
#include "Query.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVector>

class TFImpresionCrede;

// One credential to print, as it travels from the student list into the print list. A text put into
// it keeps at most its capacity's first characters (recortar); the print list cuts again to its field
// sizes, so surnames held here as 70 characters are stored as their first 45.
struct TAlumnoImpresion {
    static constexpr int kRegistroAlumno = 15;
    static constexpr int kNombres = 35;
    static constexpr int kApellidos = 70;
    static constexpr int kAutorizacion = 10;
    static constexpr int kCurso = 100;
    static constexpr int kDirector = 70;

    QString RegistroAlumno;
    QString Nombres;
    QString Apellidos;
    QString Autorizacion;
    QDate FInicio;
    QDate FFin;
    QString Curso;
    QString Director;

    // Cuts every text to its capacity (never half a character).
    void recortar();
    // The first 'capacidad' characters of a text.
    static QString cortar(const QString& texto, int capacidad);
};

namespace nuva {

// The credentials window without widgets: the student search of one authorization, the moves into
// the print list, the list's test rows and emptying, and the printing and design of the credential
// template. The window, nuvarix-cli and the tests share it.
class NucleoCredencial : public QObject {
    Q_OBJECT
public:
    explicit NucleoCredencial(QObject* parent = nullptr);

    Query* QAlumnos;                    // the student list of the last search
    MemTable* ClientDataSet_impresion;  // the print list, open from the start

    // Lists the students of an authorization, ordered by surnames in Spanish order. The key reaches
    // SQL as a bound parameter and is compared exactly as typed (blanks included).
    void buscarPorAutorizacion(const QString& V_Autorizacion);

    // Moves students of the list into the print list, rows in the order given (the grid's, as shown)
    // with the director's name. Refuses, with its message, a list that is closed or empty, no rows,
    // and an empty director's name unless the operator goes on. A row with a missing value raises
    // ConversionError there: the rows before it stay, nothing of it is added, no count is shown.
    // Returns whether the rows were moved. A register or authorization key longer than the list
    // holds is then named to the operator, with what its credential will print instead.
    bool AgregarSeleccionados(const QVector<int>& filas, const QString& director);
    // The record of one row of the student list, cut to the record's capacities.
    TAlumnoImpresion alumnoDeFila(int fila, const QString& director) const;
    // Names the keys of these rows that the print list cannot hold whole (warning), if any.
    void avisarClavesCortadas(const QVector<int>& filas) const;
    // Appends one record to the print list and stores it, texts cut to the field sizes.
    void AgregarAlumnoIpresion(const TAlumnoImpresion& V_AlumnoImpresion);
    // Empties the print list after the operator agrees; an empty list asks nothing.
    void limpiarRegImpresion();
    // Ten rows made of their number and the field names, dated day 1 to day 10 of the day count.
    void agregarFilasPrueba();

    // Prints the print list on the named printer through the credential template; a name that no
    // printer matches is refused with a warning before the template is touched.
    void GenerarImpresion(TFImpresionCrede& impresion, const QString& V_NomImpresora);
    // Opens the designer on the credential template.
    void disenarPlantilla(TFImpresionCrede& impresion);

    // The search statement; its one parameter is the authorization key.
    static QString sqlBusqueda();
};

} // namespace nuva
