#include "NucleoCredencial.h"

#include "ColacionEspanol.h"
#include "Dialogos.h"
#include "Formato.h"
#include "ListasCredencial.h"
#include "NuvaError.h"
#include "UImpresionCrede.h"

void TAlumnoImpresion::recortar()
{
    RegistroAlumno = cortar(RegistroAlumno, kRegistroAlumno);
    Nombres = cortar(Nombres, kNombres);
    Apellidos = cortar(Apellidos, kApellidos);
    Autorizacion = cortar(Autorizacion, kAutorizacion);
    Curso = cortar(Curso, kCurso);
    Director = cortar(Director, kDirector);
}

QString TAlumnoImpresion::cortar(const QString& texto, int capacidad)
{
    if (texto.size() <= capacidad)
        return texto;
    int n = capacidad;
    if (n > 0 && texto.at(n - 1).isHighSurrogate())
        --n;
    return texto.left(n);
}

namespace nuva {

namespace {

using Respuesta = Dialogos::Respuesta;

// A value of the student list as a record field takes it: a missing one (an outer join that found
// nothing) cannot become text or a date, and stops the move at its row.
QVariant valorRequerido(const DataSet& ds, int fila, const QString& campo)
{
    const int col = ds.indiceCampo(campo);
    if (col < 0)
        throw NuvaError(QStringLiteral("Field '%1' not found").arg(campo));
    const QVariant v = ds.valor(fila, col);
    if (!v.isValid() || v.isNull()) {
        const int colRegistro = ds.indiceCampo(QStringLiteral("RegistroAlumno"));
        const QString registro = colRegistro >= 0 ? ds.textoCampo(fila, colRegistro) : QString();
        throw ConversionError(QStringLiteral("No se puede convertir un valor nulo: el alumno %1 no tiene %2.")
                                  .arg(registro.isEmpty() ? QStringLiteral("sin registro") : registro, campo));
    }
    return v;
}

QString textoDe(const DataSet& ds, int fila, const QString& campo)
{
    const QVariant v = valorRequerido(ds, fila, campo);
    return v.typeId() == QMetaType::QString ? v.toString() : textoValor(v);
}

// Dates arrive as dates, or as the database's ISO text; never read back from a display text.
QDate fechaDe(const DataSet& ds, int fila, const QString& campo)
{
    const QVariant v = valorRequerido(ds, fila, campo);
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        QDate d = QDate::fromString(s, Qt::ISODate);
        if (!d.isValid())
            d = QDateTime::fromString(s, Qt::ISODate).date();
        if (!d.isValid())
            throw ConversionError(textoFechaIlegible(ds.campo(ds.indiceCampo(campo)), v.toString()));
        return d;
    }
    default: {
        bool ok = false;
        const double dias = v.toDouble(&ok);
        if (!ok)
            throw ConversionError(textoFechaIlegible(ds.campo(ds.indiceCampo(campo)), v.toString()));
        return fechaDesdeOle(dias).date();
    }
    }
}

} // namespace

NucleoCredencial::NucleoCredencial(QObject* parent) : QObject(parent)
{
    QAlumnos = new Query(this);
    QAlumnos->setObjectName(QStringLiteral("QAlumnos"));
    ClientDataSet_impresion = new MemTable(camposListaImpresion(), this);
    ClientDataSet_impresion->setObjectName(QStringLiteral("ClientDataSet_impresion"));
    ClientDataSet_impresion->CreateDataSet();
}

QString NucleoCredencial::sqlBusqueda()
{
    // The authorization is named with its table: both alumnosCursos and Autorizaciones have one.
    // Surnames order in Spanish: SQLite's own order would put every accented capital after "Z".
    return QStringLiteral(
               "select alumnosCursos.RegistroAlumno ,alumnosCursos.Autorizacion ,Autorizaciones.Finicio "
               ",Autorizaciones.FFin ,Autorizaciones.CCurso ,Alumnos.Nombres ,Alumnos.ApellidoPaterno||' '||"
               "Alumnos.ApellidoMaterno as Apellidos ,Cursos.Curso ,Personal.Nombre||' '||Personal.Apellidos As "
               "instructor from alumnosCursos left join Autorizaciones on "
               "AlumnosCursos.autorizacion=Autorizaciones.Autorizacion left join Alumnos on "
               "AlumnosCursos.RegistroAlumno=Alumnos.Registro left join Cursos on Autorizaciones.CCurso=cursos.Clave "
               "left join personal on Autorizaciones.Nomina=Personal.nomina where alumnosCursos.autorizacion=?")
           + QStringLiteral(" Order by Apellidos COLLATE ") + QLatin1String(bd::kColacionEspanol);
}

void NucleoCredencial::buscarPorAutorizacion(const QString& V_Autorizacion)
{
    if (V_Autorizacion.isEmpty()) {
        dialogos().mensaje(QStringLiteral("Escribe la clave de autorización para buscar los alumnos"));
        return;
    }
    if (QAlumnos->Active())
        QAlumnos->Close();
    QAlumnos->SQL = QStringList{sqlBusqueda()};
    QAlumnos->Params = {V_Autorizacion};
    QAlumnos->Open();
    if (QAlumnos->RecordCount() == 0)
        dialogos().mensaje(QStringLiteral("No se encontraron alumnos para la autorización ") + V_Autorizacion);
}

TAlumnoImpresion NucleoCredencial::alumnoDeFila(int fila, const QString& director) const
{
    const DataSet& ds = *QAlumnos;
    TAlumnoImpresion a;
    a.RegistroAlumno = textoDe(ds, fila, QStringLiteral("RegistroAlumno"));
    a.Apellidos = textoDe(ds, fila, QStringLiteral("Apellidos"));
    a.Nombres = textoDe(ds, fila, QStringLiteral("Nombres"));
    a.Autorizacion = textoDe(ds, fila, QStringLiteral("autorizacion"));
    a.FInicio = fechaDe(ds, fila, QStringLiteral("Finicio"));
    a.FFin = fechaDe(ds, fila, QStringLiteral("FFin"));
    a.Curso = textoDe(ds, fila, QStringLiteral("Curso"));
    a.Director = director;
    a.recortar();
    return a;
}

bool NucleoCredencial::AgregarSeleccionados(const QVector<int>& filas, const QString& director)
{
    if (!QAlumnos->Active() || QAlumnos->RecordCount() == 0) {
        dialogos().mensaje(QStringLiteral("Busca primero los alumnos de una autorización"));
        return false;
    }
    if (filas.isEmpty()) {
        dialogos().mensaje(QStringLiteral("Selecciona los alumnos para pasar al área de impresión"));
        return false;
    }
    if (director.isEmpty()
        && dialogos().pregunta(Dialogos::Tipo::Advertencia,
                               QStringLiteral("El nombre del director está en blanco, deseas continuar de todos modos?"),
                               Dialogos::Botones::YesNo) != Respuesta::Yes)
        return false;
    for (const int fila : filas)
        AgregarAlumnoIpresion(alumnoDeFila(fila, director));
    dialogos().mensaje(QStringLiteral("Se agregaron ") + QString::number(filas.size()) + QStringLiteral(" registro(s)"));
    avisarClavesCortadas(filas);
    return true;
}

void NucleoCredencial::avisarClavesCortadas(const QVector<int>& filas) const
{
    // A credential prints its keys as the print list holds them; a longer key would print cut, and
    // the operator is told which before anything is printed.
    QStringList cortadas;
    QStringList autorizaciones;
    for (const int fila : filas) {
        const QString registro = textoDe(*QAlumnos, fila, QStringLiteral("RegistroAlumno"));
        if (registro.size() > TAlumnoImpresion::kRegistroAlumno)
            cortadas << QStringLiteral("Registro %1: se imprime %2")
                            .arg(registro, TAlumnoImpresion::cortar(registro, TAlumnoImpresion::kRegistroAlumno));
        const QString autorizacion = textoDe(*QAlumnos, fila, QStringLiteral("autorizacion"));
        if (autorizacion.size() > TAlumnoImpresion::kAutorizacion && !autorizaciones.contains(autorizacion)) {
            autorizaciones << autorizacion;
            cortadas << QStringLiteral("Autorización %1: se imprime %2")
                            .arg(autorizacion, TAlumnoImpresion::cortar(autorizacion, TAlumnoImpresion::kAutorizacion));
        }
    }
    if (cortadas.isEmpty())
        return;
    constexpr int kMostradas = 20;
    if (cortadas.size() > kMostradas) {
        const qsizetype mas = cortadas.size() - kMostradas;
        cortadas.resize(kMostradas);
        cortadas << QStringLiteral("y %1 más").arg(mas);
    }
    dialogos().pregunta(Dialogos::Tipo::Advertencia,
                        QStringLiteral("La lista de impresión guarda hasta %1 caracteres del registro y %2 de la "
                                       "autorización: estas claves no caben completas en la credencial.\r%3")
                            .arg(TAlumnoImpresion::kRegistroAlumno)
                            .arg(TAlumnoImpresion::kAutorizacion)
                            .arg(cortadas.join(QStringLiteral("\r"))),
                        Dialogos::Botones::Ok);
}

void NucleoCredencial::AgregarAlumnoIpresion(const TAlumnoImpresion& V_AlumnoImpresion)
{
    const TAlumnoImpresion& a = V_AlumnoImpresion;
    MemTable& t = *ClientDataSet_impresion;
    auto fecha = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
    t.Append();
    try {
        t.FieldByName(QStringLiteral("RegistroAlumno")).setAsString(a.RegistroAlumno);
        t.FieldByName(QStringLiteral("Nombres")).setAsString(a.Nombres);
        t.FieldByName(QStringLiteral("Apellidos")).setAsString(a.Apellidos);
        t.FieldByName(QStringLiteral("Autorizacion")).setAsString(a.Autorizacion);
        t.FieldByName(QStringLiteral("FInicio")).setValue(fecha(a.FInicio));
        t.FieldByName(QStringLiteral("FFin")).setValue(fecha(a.FFin));
        t.FieldByName(QStringLiteral("Curso")).setAsString(a.Curso);
        t.FieldByName(QStringLiteral("Director")).setAsString(a.Director);
        t.Post();
    } catch (...) {
        t.Cancel(); // no half-written row stays behind
        throw;
    }
}

void NucleoCredencial::limpiarRegImpresion()
{
    MemTable& t = *ClientDataSet_impresion;
    if (t.RecordCount() == 0)
        return;
    if (dialogos().pregunta(Dialogos::Tipo::Advertencia, QStringLiteral("¿Eliminar alumnos de impresión?"),
                            Dialogos::Botones::OkCancel) != Respuesta::Ok)
        return;
    while (t.RecordCount() > 0) {
        t.First();
        t.Delete();
    }
}

void NucleoCredencial::agregarFilasPrueba()
{
    for (int n = 1; n <= 10; ++n) {
        const QString numero = QString::number(n);
        TAlumnoImpresion a;
        a.RegistroAlumno = numero + QStringLiteral("RegistroAlumno");
        a.Nombres = numero + QStringLiteral("Nombres");
        a.Apellidos = numero + QStringLiteral("Apellidos");
        a.Autorizacion = numero + QStringLiteral("Autorizacion");
        a.FInicio = fechaDesdeOle(n).date();
        a.FFin = a.FInicio;
        a.Curso = numero + QStringLiteral("Curso");
        a.Director = numero + QStringLiteral("Director");
        a.recortar();
        AgregarAlumnoIpresion(a);
    }
}

void NucleoCredencial::GenerarImpresion(TFImpresionCrede& impresion, const QString& V_NomImpresora)
{
    const QString plantilla = TFImpresionCrede::rutaPlantilla();
    // The printer is checked before the template is touched, so a missing printer is reported even
    // when the template is missing too.
    if (!impresion.seleccionarimpresora(V_NomImpresora)) {
        dialogos().pregunta(Dialogos::Tipo::Advertencia, QStringLiteral("No se pudo encontrar la impresora seleccionada"),
                            Dialogos::Botones::Ok);
        return;
    }
    impresion.imprimir(plantilla);
}

void NucleoCredencial::disenarPlantilla(TFImpresionCrede& impresion)
{
    impresion.disenar(TFImpresionCrede::rutaPlantilla());
}

} // namespace nuva
