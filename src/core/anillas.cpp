#include "core/anillas.h"

#include "platform/mensajes.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <limits>

namespace {

constexpr int kLargoCanonico = 8;

// Solo mayúsculas y cifras ASCII: una minúscula o un símbolo no cuentan como letra ni cifra.
bool EsLetra(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }
bool EsDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Un texto se lee como entero de 32 bits si son solo cifras y cabe; si no, no se toca.
bool LeerEntero32(const QString& texto, qint32& valor) {
    if (texto.isEmpty()) return false;
    qint64 v = 0;
    for (QChar c : texto) {
        if (!EsDigito(c)) return false;
        v = v * 10 + (c.unicode() - '0');
        if (v > std::numeric_limits<qint32>::max()) return false;
    }
    valor = static_cast<qint32>(v);
    return true;
}

// "Más uno" en 32 bits: un texto que no es número, o que se saldría del rango, queda igual.
QString MasUno(const QString& texto) {
    qint32 v = 0;
    if (!LeerEntero32(texto, v) || v == std::numeric_limits<qint32>::max()) return texto;
    return QString::number(v + 1);
}

QString RellenarDelante(const QString& texto, int largo, QChar relleno) {
    if (texto.size() >= largo) return texto;
    return QString(largo - texto.size(), relleno) + texto;
}

struct Recuento {
    int digitos = 0, letras = 0;
    int primera = 0, ultima = 0;  // posiciones (desde 1) de la primera y la última letra; 0 sin letras
};

Recuento Contar(const QString& codigo) {
    Recuento r;
    for (int i = 0; i < codigo.size(); ++i) {
        if (EsLetra(codigo[i])) {
            ++r.letras;
            if (r.primera == 0) r.primera = i + 1;
            r.ultima = i + 1;
        } else if (EsDigito(codigo[i])) {
            ++r.digitos;
        }
    }
    return r;
}

void AvisoTodoLetras() {
    plataforma::MostrarMensaje(QStringLiteral("No pueden ser todo letras"), plataforma::Botones::Aceptar,
                               plataforma::Icono::Stop, QStringLiteral("Error"));
}

// La forma canónica sin cuadro; *todoLetras avisa del único caso que lleva mensaje.
QString Canonica(const QString& codigo, bool* todoLetras) {
    const int n = codigo.size();
    const Recuento r = Contar(codigo);
    const QString puntos(qMax(0, kLargoCanonico - n), QLatin1Char('.'));
    QString resultado;
    if (r.digitos == n) {
        resultado = puntos + codigo;
    } else if (r.letras == n) {
        if (todoLetras) *todoLetras = true;
        return {};
    } else if (r.ultima == n) {
        resultado = puntos + codigo;
    } else {
        resultado = codigo;
        resultado.insert(r.ultima, puntos);
    }
    const QChar primero = resultado[0];
    if (EsLetra(primero) || EsDigito(primero)) return resultado;
    if (primero == QLatin1Char('.') && resultado.size() >= kLargoCanonico &&
        (EsLetra(resultado[kLargoCanonico - 1]) || EsDigito(resultado[kLargoCanonico - 1])))
        return resultado;
    return {};
}

// Parte numérica tras la última letra. ultima: posición de la última letra (0 sin letras).
QString NuevaCola(const QString& cola, int ultima) {
    if (cola.startsWith(QLatin1Char('0'))) return RellenarDelante(MasUno(cola), cola.size(), QLatin1Char('0'));
    if (cola.startsWith(QLatin1Char('.'))) {
        const int quitados = cola.lastIndexOf(QLatin1Char('.')) + 1;
        QString resto = MasUno(cola.mid(quitados));
        // Los puntos vuelven sin pasar de los 8 caracteres del código.
        int puestos = 0;
        while (puestos < quitados && qint64(ultima) + resto.size() < kLargoCanonico) {
            resto.prepend(QLatin1Char('.'));
            ++puestos;
        }
        return resto;
    }
    return MasUno(cola);
}

// Tabla de patrones sobre los tres primeros caracteres; la primera que encaja manda.
// "#1" y "#2": el primer carácter o los dos primeros del código.
struct Patron {
    QRegularExpression expresion;
    QString modelo;
    QString inscripcion;
    int cifras;
};

const QList<Patron>& TablaPatrones() {
    static const QList<Patron> tabla = [] {
        const struct {
            const char* patron;
            const char* modelo;
            const char* inscripcion;
            int cifras;
        } filas[] = {
            {"[A-Y]\\.\\.", "#1", "#1", 5},
            {"[A-Z][A-Z]\\.", "0", "#2", 4},
            {"[LKPTV]\\.[0-9]", "#1", "#1", 6},
            {"N\\.[0-9]", "L", "N", 6},
            {"[1-3][NL]\\.", "L", "#2", 5},
            {"\\.\\.[0-9]", "0", "0", 6},
            {"\\.10", "10", "10", 5},
            {"\\.11", "11", "11", 5},
            {"1V[0-9]", "1V", "1V", 6},
            {"\\.2[0-9]", "2", "2", 6},
            {"2A[0-9]", "2", "2A", 6},
            {"\\.3[0-9]", "3", "3", 6},
            {"\\.4[0-9]", "4", "4", 6},
            {"\\.5[0-9]", "5", "5", 6},
            {"\\.6[0-9]", "6", "6", 6},
            {"\\.7[0-9]", "7", "7", 6},
            {"\\.8[0-9]", "8", "8", 6},
            {"\\.9[0-9]", "9", "9", 6},
            {"3M[0-9]", "3M", "3M", 6},
        };
        QList<Patron> t;
        for (const auto& f : filas)
            t.append({QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(f.patron))),
                      QLatin1String(f.modelo), QLatin1String(f.inscripcion), f.cifras});
        return t;
    }();
    return tabla;
}

QString ParteDe(const QString& regla, const QString& codigo) {
    if (regla == QLatin1String("#1")) return codigo.left(1);
    if (regla == QLatin1String("#2")) return codigo.left(2);
    return regla;
}

// Busca la fila; devuelve false sin fila. numeroLeido dice si la parte numérica es un número.
bool Encajar(const QString& codigo, PartesAnilla& partes, bool& numeroLeido) {
    numeroLeido = false;
    const QString tres = codigo.left(3);
    for (const Patron& p : TablaPatrones()) {
        if (!p.expresion.match(tres).hasMatch()) continue;
        partes.modelo = ParteDe(p.modelo, codigo);
        partes.inscripcion = ParteDe(p.inscripcion, codigo);
        qint32 numero = 0;
        numeroLeido = LeerEntero32(codigo.right(p.cifras), numero);
        if (numeroLeido) partes.numero = numero;
        return true;
    }
    return false;
}

}  // namespace

FormatoAnilla FormatearAnilla(const QString& codigo) {
    bool todoLetras = false;
    const QString resultado = Canonica(codigo, &todoLetras);
    if (todoLetras) AvisoTodoLetras();
    return resultado;
}

QString SiguienteAnilla(const QString& codigo) {
    const int n = codigo.size();
    const Recuento r = Contar(codigo);
    if (r.digitos == n) return RellenarDelante(MasUno(codigo), n, QLatin1Char('0'));
    if (r.letras == n) {
        AvisoTodoLetras();
        return {};
    }
    if (r.ultima == n && r.primera != r.ultima) {
        // Varias letras al final: solo quedan las dos últimas tras la cabeza nueva.
        const QString cabeza = RellenarDelante(MasUno(codigo.left(r.primera - 1)), r.digitos, QLatin1Char('0'));
        return cabeza + codigo.right(2);
    }
    if (r.ultima == n) {
        const QString cabeza = RellenarDelante(MasUno(codigo.left(n - 1)), r.digitos, QLatin1Char('0'));
        return cabeza + codigo.right(1);
    }
    return codigo.left(r.ultima) + NuevaCola(codigo.mid(r.ultima), r.ultima);
}

bool PartirAnilla(const QString& codigo, PartesAnilla& partes) {
    PartesAnilla leidas;
    bool numeroLeido = false;
    if (!Encajar(codigo, leidas, numeroLeido) || !numeroLeido) return false;
    partes = leidas;
    return true;
}

void DesglosarAnilla(const QString& codigo, QString& modelo, QString& inscripcion, qint32& numero, bool& error) {
    PartesAnilla partes;
    partes.numero = numero;
    bool numeroLeido = false;
    const bool encaja = Encajar(codigo, partes, numeroLeido);
    if (encaja) {
        modelo = partes.modelo;
        inscripcion = partes.inscripcion;
        numero = partes.numero;
    }
    if (!encaja || !numeroLeido) {
        plataforma::MostrarMensaje(QStringLiteral("El número de anilla es incorrecto. Ponga todos los dígitos que "
                                                  "aparecen en la anilla (incluidos los ceros)"),
                                   plataforma::Botones::Aceptar, plataforma::Icono::Stop,
                                   QStringLiteral("Error en el número de anilla"));
        error = true;
    }
}

qint32 FormaSerie::Maximo() const {
    qint32 m = 0;
    for (int i = 0; i < digitos && i < 9; ++i) m = m * 10 + 9;
    return m;
}

QString FormaSerie::Codigo(qint32 numero) const {
    return Canonica(visible + RellenarDelante(QString::number(numero), digitos, QLatin1Char('0')), nullptr);
}

QList<FormaSerie> FormasSerie(const QString& modelo, const QString& inscripcion) {
    const QString m = modelo.toUpper();
    const QString i = inscripcion.toUpper();
    // La serie 0/0 no muestra su inscripción: sus códigos son solo cifras.
    const QString visible = i == QLatin1String("0") ? QString() : i;
    QList<FormaSerie> formas;
    if (visible.size() > kLargoCanonico) return formas;
    // Una forma vale si sus códigos, del primero al último, vuelven a esta serie con su número
    // (los patrones solo miran los tres primeros caracteres: bastan los dos extremos).
    for (int cifras = 4; cifras <= 6; ++cifras) {
        const FormaSerie forma{visible, cifras};
        bool vale = true;
        for (qint32 n : {qint32(0), forma.Maximo()}) {
            const QString codigo = forma.Codigo(n);
            PartesAnilla p;
            if (codigo.size() != kLargoCanonico || !PartirAnilla(codigo, p) || p.modelo != m ||
                p.inscripcion != i || p.numero != n) {
                vale = false;
                break;
            }
        }
        if (vale) formas.append(forma);
    }
    return formas;
}

QList<FormaSerie> FormasModelo(const QString& modelo) {
    // Las inscripciones posibles son las que da la tabla de patrones: "0", uno o dos caracteres.
    static QHash<QString, QList<FormaSerie>> hechas;
    const QString m = modelo.toUpper();
    if (auto it = hechas.constFind(m); it != hechas.cend()) return *it;
    QStringList inscripciones{QStringLiteral("0")};
    const QString signos = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    for (QChar a : signos) {
        inscripciones << QString(a);
        for (QChar b : signos) inscripciones << QString(a) + b;
    }
    QList<FormaSerie> formas;
    QSet<QString> vistas;
    for (const QString& inscripcion : inscripciones)
        for (const FormaSerie& forma : FormasSerie(m, inscripcion))
            if (!vistas.contains(forma.visible + QString::number(forma.digitos))) {
                vistas.insert(forma.visible + QString::number(forma.digitos));
                formas.append(forma);
            }
    hechas.insert(m, formas);
    return formas;
}
