#pragma once

#include <QDateTime>
#include <QString>

// Bounded text: storing a longer text keeps its first N characters.
template <int N>
class TextoCorto {
public:
    static constexpr int capacidad = N;
    TextoCorto() = default;
    TextoCorto(const QString& s) : s_(s.left(N)) {}
    TextoCorto(const char* s) : TextoCorto(QString::fromUtf8(s)) {}
    TextoCorto& operator=(const QString& s)
    {
        s_ = s.left(N);
        return *this;
    }
    TextoCorto& operator=(const char* s) { return *this = QString::fromUtf8(s); }
    operator const QString&() const { return s_; }
    const QString& texto() const { return s_; }
    bool isEmpty() const { return s_.isEmpty(); }
    bool operator==(const QString& otro) const { return s_ == otro; }

private:
    QString s_;
};

// Date layouts of the payment code ("aaaa" four-digit year, "aa" two-digit year).
enum TFormatoFecha {
    FF_aaaammdd,
    FF_aaaaddmm,
    FF_ddmmaaaa,
    FF_mmddaaaa,
    FF_aammdd,
    FF_aaddmm,
    FF_ddmmaa,
    FF_mmddaa,
    FF_aaaamm,
    FF_mmaaaa,
    FF_aamm,
    FF_mmaa,
    FF_mmdd,
    FF_ddmm
};

// Inputs and results of one store payment code.
class TClassOXXO {
public:
    TextoCorto<3> prefijoCliente;
    QString Referencia;
    TextoCorto<1> DVerificador;
    double Vigencia = 1.0; // OLE date: 31 December 1899
    TextoCorto<10> MontoEntero;
    TextoCorto<2> MontoDecimal;
    TFormatoFecha formatoFecha = FF_aaaammdd; // kept for the caller; the payload uses formatoFechaSt
    TextoCorto<8> formatoFechaSt;
    QString CadenaCompleta;
    qint16 MaxDigEntero = -1; // -1: leave the field as it is
    qint16 MaxDigDecimal = -1;
    qint16 MaxDigRef = -1;
};

// Composes the payment code: prefix, reference, due date, amount and a check digit.
class TOOXXO : public TClassOXXO {
public:
    TOOXXO() { Inicializar(); }

    void AsignarFormatoFechaSt(int V_FormatoFecha);
    static QString rellenaCeros(const QString& V_Cadena, qint32 V_AnchoMaxCadena);
    void LlenarCadenasCero();
    // Weights 2 and 1 from the left, products above 9 reduced to their digit sum, modulus 10.
    // Raises nuva::ConversionError when the payload holds a character that is not a digit.
    void Verificador2_1();
    // Weights 1, 3 and 7 from the left, (sum mod 9) + 1.
    void verificador1_3_7();

    // The payload the check digit covers (prefix, reference, date text, amount).
    QString carga() const;

private:
    void Inicializar();
    template <typename Producto, typename Digito>
    void calcular(Producto producto, Digito digitoDeSuma);
};

namespace nuva {
// The 28-digit payment code the store scans: campus (3 digits), "0", register (9 digits), due
// date as aaaammdd and the whole amount, with the 2-1 check digit.
QString codigoPagoTienda(const QString& numeroPlantel, const QString& registro, const QDateTime& vigencia,
                         double costo);
} // namespace nuva
