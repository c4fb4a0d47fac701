/*
 * Turns the program's arguments into an Argumentos for one command and builds the help texts.
 * argumentosDelPrograma decodes each argument and remembers the raw bytes of those that do not
 * round-trip, so that rutaAbrible can still open them. leerArgumentos first pulls -PATHNUVA out by
 * hand, then lets QCommandLineParser check the rest against the command's OpcionOrden list. The
 * help texts share tabla, a two-column layout wrapped to 79 columns.
 */
#include "LineaOrdenes.h"

#include "NuvaError.h"

#include <QCommandLineParser>
#include <QFile>
#include <QHash>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const kPathNuvaAyuda = "Carpeta del producto NUVA, con la barra final; de ella se lee nuva.ini. "
                                   "Si se da varias veces, vale la última.";

// For example {"pdf", "ARCHIVO"} gives "--pdf ARCHIVO", and an option with a null valor gives its
// name alone.
QString nombreLargo(const OpcionOrden& o)
{
    return QStringLiteral("--") + QLatin1String(o.nombre) +
           (o.valor ? QLatin1Char(' ') + QLatin1String(o.valor) : QString());
}

// Two columns: the option as typed, then what it does, wrapped under itself.
QString tabla(const QList<std::pair<QString, QString>>& filas)
{
    // A very long option goes alone on its line, its text below, so as not to push every text right.
    constexpr qsizetype kMaximo = 24;
    // The first column is as wide as the longest option of at most 24 characters; longer ones do
    // not widen it.
    qsizetype ancho = 0;
    for (const auto& f : filas)
        if (f.first.size() <= kMaximo)
            ancho = std::max(ancho, f.first.size());
    // For example, a widest option of 18 characters gives an indent of 22 and text lines of at
    // most 57 characters, 79 in all.
    const qsizetype sangria = 2 + ancho + 2;
    const qsizetype limite = 79 - sangria;
    QString r;
    for (const auto& [izquierda, texto] : filas) {
        QString linea = QStringLiteral("  ") + izquierda.leftJustified(ancho + 2);
        if (izquierda.size() > kMaximo)
            linea = QStringLiteral("  ") + izquierda + QLatin1Char('\n') + QString(sangria, QLatin1Char(' '));
        qsizetype usado = 0;
        for (const QString& palabra : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Breaks before a word that would pass the limit, but never on an empty line: a word
            // longer than the limit stays whole and overflows.
            if (usado > 0 && usado + 1 + palabra.size() > limite) {
                r += linea + QLatin1Char('\n');
                linea = QString(sangria, QLatin1Char(' '));
                usado = 0;
            }
            if (usado > 0) {
                linea += QLatin1Char(' ');
                ++usado;
            }
            linea += palabra;
            usado += palabra.size();
        }
        r += linea + QLatin1Char('\n');
    }
    return r;
}

} // namespace

namespace {

// The arguments whose decoded text is not their name, with their bytes as typed.
QHash<QString, QByteArray>& comoSeEscribieron()
{
    // A function-local static, filled by argumentosDelPrograma and read by rutaAbrible for the
    // whole run. It is keyed by decoded text, so two raw arguments that decode alike keep only the
    // last.
    static QHash<QString, QByteArray> crudos;
    return crudos;
}

} // namespace

QStringList argumentosDelPrograma(int argc, char** argv)
{
    QStringList r;
    for (int i = 1; i < argc; ++i) {
        const QByteArray crudo(argv[i]);
        const QString texto = QFile::decodeName(crudo);
        // Only an argument that changes when decoded and encoded again is stored; ordinary names
        // leave the table untouched.
        if (QFile::encodeName(texto) != crudo)
            comoSeEscribieron().insert(texto, crudo);
        r << texto;
    }
    return r;
}

QString rutaAbrible(const QString& argumento)
{
    const auto crudo = comoSeEscribieron().constFind(argumento);
    // Not kept as typed: the decoded name is already the path.
    if (crudo == comoSeEscribieron().constEnd())
        return argumento;
#ifdef O_PATH
    // A descriptor that only names the file: opening it neither reads, nor waits on a pipe, nor acts on
    // a device. It stays open for the run.
    const int fd = ::open(crudo->constData(), O_PATH | O_CLOEXEC);
    if (fd >= 0)
        return QStringLiteral("/proc/self/fd/%1").arg(fd);
#endif
    // Without O_PATH, or when the open fails, the decoded argument is returned as it is.
    return argumento;
}

QString Argumentos::requerido(const QString& nombre) const
{
    // A value that is present but empty counts as missing, as in --pdf "".
    if (!valores.contains(nombre) || valores.value(nombre).isEmpty())
        throw nuva::NuvaError(QStringLiteral("Falta la opción --%1").arg(nombre));
    return valores.value(nombre);
}

Argumentos leerArgumentos(const QStringList& args, const Comando& comando)
{
    Argumentos a;
    // QCommandLineParser::parse takes the first element as the program name, so a placeholder goes
    // first.
    QStringList resto{QStringLiteral("nuvarix-cli")};
    // -PATHNUVA is not an option QCommandLineParser knows (one dash, any letter case), so it is taken
    // out first, in one pass that leaves the values of the other options where they are.
    for (int i = 0; i < args.size(); ++i) {
        const QString& x = args[i];
        if (x == QLatin1String("--")) {
            // The rest are files, whatever they look like.
            resto += args.mid(i);
            break;
        }
        // Matched only for commands that accept it; for any other command it falls to the
        // single-dash check below and is refused as unknown.
        if (comando.pathNuva && x.compare(QLatin1String("-PATHNUVA"), Qt::CaseInsensitive) == 0) {
            // "-PATHNUVA --revisar" lacks its folder: an option is not taken for one.
            if (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1Char('-')))
                throw ErrorDeUso{QStringLiteral("Falta la carpeta después de -PATHNUVA")};
            // A repeated -PATHNUVA replaces the earlier folder, so the last one wins.
            a.pathNuva = args[++i];
            continue;
        }
        // A lone "-" passes as a positional. Any other single-dash word except -h is refused here,
        // since the parser would split "-ab" into -a and -b.
        if (x.size() > 1 && x.startsWith(QLatin1Char('-')) && !x.startsWith(QLatin1String("--")) &&
            x != QLatin1String("-h"))
            throw ErrorDeUso{QStringLiteral("Opción desconocida: %1").arg(x)};
        resto << x;
        // The value of a "--nombre VALOR" option is copied along without the single-dash check, so
        // a value such as "-x.pdf" is kept rather than refused.
        if (x.startsWith(QLatin1String("--")) && !x.contains(QLatin1Char('=')) && i + 1 < args.size())
            for (const OpcionOrden& o : comando.opciones)
                if (o.valor && x.mid(2) == QLatin1String(o.nombre))
                    resto << args[++i];
    }

    QCommandLineParser p;
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    // Options still count after positional arguments, as in "codigo ABC --cobros F".
    p.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption ayuda({QStringLiteral("h"), QStringLiteral("help")}, QString());
    p.addOption(ayuda);
    for (const OpcionOrden& o : comando.opciones)
        p.addOption(o.valor ? QCommandLineOption(QLatin1String(o.nombre), QString(), QLatin1String(o.valor))
                            : QCommandLineOption(QLatin1String(o.nombre)));
    if (!p.parse(resto)) {
        if (!p.unknownOptionNames().isEmpty()) {
            const QString n = p.unknownOptionNames().first();
            // A one-letter unknown name is shown with one dash, any other with two: "-x" or
            // "--foo".
            throw ErrorDeUso{QStringLiteral("Opción desconocida: %1%2").arg(n.size() == 1 ? "-" : "--", n)};
        }
        // A value option that ends the line has nothing to take. The parse fails, and this names
        // it, as in "Falta el valor de --pdf".
        for (const OpcionOrden& o : comando.opciones)
            if (o.valor && resto.last() == QStringLiteral("--") + QLatin1String(o.nombre))
                throw ErrorDeUso{QStringLiteral("Falta el valor de %1").arg(resto.last())};
        throw ErrorDeUso{QStringLiteral("Línea de órdenes no válida")};
    }
    a.ayuda = p.isSet(ayuda);
    for (const OpcionOrden& o : comando.opciones) {
        const QString n = QLatin1String(o.nombre);
        if (!p.isSet(n))
            continue;
        if (o.valor)
            a.valores.insert(n, p.value(n)); // given twice: the last one
        else
            a.banderas.insert(n);
    }
    // Everything after a "--" kept in resto arrives here as positional.
    a.posicionales = p.positionalArguments();
    // With --help, extra arguments are tolerated so that the help is still shown.
    if (!comando.posicionales && !a.posicionales.isEmpty() && !a.ayuda)
        throw ErrorDeUso{QStringLiteral("Argumento de más: %1").arg(a.posicionales.first())};
    return a;
}

QString textoUso(const QList<Comando>& comandos)
{
    QString r = QStringLiteral("Uso:\n");
    for (const Comando& c : comandos)
        r += QStringLiteral("  %1\n").arg(QLatin1String(c.uso));
    return r;
}

QString textoAyuda(const QList<Comando>& comandos)
{
    QList<std::pair<QString, QString>> ordenes;
    for (const Comando& c : comandos)
        ordenes.append({QLatin1String(c.nombre), QString::fromUtf8(c.resumen)});
    return QStringLiteral("Uso: nuvarix-cli ORDEN [opciones]\n"
                          "Hace sin ventanas los trabajos de NUVA RIX, para guiones y trabajos por lotes.\n\n"
                          "Órdenes:\n") +
           tabla(ordenes) +
           QStringLiteral("\nOpciones:\n") +
           tabla({{QStringLiteral("-h, --help"), QStringLiteral("Muestra esta ayuda.")},
                  {QStringLiteral("-v, --version"), QStringLiteral("Muestra la versión del programa.")}}) +
           QStringLiteral("\n\"nuvarix-cli ORDEN --help\" muestra las opciones de cada orden. Manual: man nuvarix-cli\n");
}

QString textoAyudaOrden(const Comando& comando)
{
    QList<std::pair<QString, QString>> filas;
    // The -PATHNUVA row comes first, and only for commands that accept it.
    if (comando.pathNuva)
        filas.append({QStringLiteral("-PATHNUVA CARPETA/"), QString::fromUtf8(kPathNuvaAyuda)});
    for (const OpcionOrden& o : comando.opciones)
        filas.append({nombreLargo(o), QString::fromUtf8(o.ayuda)});
    filas.append({QStringLiteral("-h, --help"), QStringLiteral("Muestra esta ayuda.")});
    QString r = QStringLiteral("Uso: %1\n%2\n").arg(QLatin1String(comando.uso), QString::fromUtf8(comando.resumen));
    // The Arguments section appears only when the command takes positionals; their label fills the
    // left column.
    if (comando.posicionales)
        r += QStringLiteral("\nArgumentos:\n") +
             tabla({{QLatin1String(comando.posicionales), QString::fromUtf8(comando.ayudaPosicionales)}});
    return r + QStringLiteral("\nOpciones:\n") + tabla(filas);
}
