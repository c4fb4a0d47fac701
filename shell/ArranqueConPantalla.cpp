/*
 * Swaps in its own message handler for the guard's lifetime. Every non-fatal Qt message is copied
 * into g_esperando, while a fatal one prints a Spanish explanation to stderr and ends the process
 * with status 1. The destructor reinstates the handler that was there before and replays the
 * stored messages through it, in order.
 */
#include "ArranqueConPantalla.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <cstdio>
#include <unistd.h>
#include <utility>

namespace nuva {

namespace {

struct Mensaje {
    QtMsgType tipo;
    QByteArray categoria;
    QString texto;
};

QtMessageHandler g_anterior = nullptr;
QVector<Mensaje> g_esperando;

void alMensaje(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    if (tipo != QtFatalMsg) {
        // The category is copied because the context's pointer may not outlive this call.
        g_esperando.append({tipo, QByteArray(contexto.category), texto});
        return;
    }
    const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    const QString donde = plataforma.isEmpty()
                              ? QString()
                              : QStringLiteral(" (plataforma \"%1\")").arg(QString::fromLocal8Bit(plataforma));
    const QByteArray aviso =
        QStringLiteral("NUVA RIX necesita una pantalla gráfica y no pudo abrir ninguna%1. Ábralo desde la sesión "
                       "gráfica del escritorio (revise las variables DISPLAY o WAYLAND_DISPLAY); para trabajar sin "
                       "pantalla use nuvarix-cli.\n")
            .arg(donde)
            .toUtf8();
    std::fwrite(aviso.constData(), 1, size_t(aviso.size()), stderr);
    std::fflush(stderr);
    // Half-made: no destructor or exit handler is safe to run now.
    ::_exit(1);
}

} // namespace

ArranqueConPantalla::ArranqueConPantalla()
{
    g_anterior = qInstallMessageHandler(alMensaje);
}

ArranqueConPantalla::~ArranqueConPantalla()
{
    qInstallMessageHandler(g_anterior);
    // The list is emptied before the replay, so it holds nothing once the guard is gone.
    const QVector<Mensaje> esperando = std::exchange(g_esperando, {});
    for (const Mensaje& m : esperando) {
        const char* categoria = m.categoria.isEmpty() ? nullptr : m.categoria.constData();
        // Replayed messages keep their type, category and text; their file, line and function are
        // not kept.
        const QMessageLogContext contexto(nullptr, 0, nullptr, categoria);
        qt_message_output(m.tipo, contexto, m.texto);
    }
}

} // namespace nuva
