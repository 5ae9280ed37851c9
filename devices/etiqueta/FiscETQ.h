#pragma once
// A thermal label printer: one label is built in the printer's own language (PPLA, PPLB, ZPL II or
// EPL2) from text, EAN-13 and Code 128 commands placed in millimetres (texts without control
// characters, quoted and escaped as the language requires), then printed a number of times through
// the port layer of the receipt printer (TPosPorta: a device, "host:port" or a file).
#include "devices/impressora/PosPorta.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

enum class TEtqModelo { etqNenhum, etqPpla, etqPplb, etqZPLI, etqEpl2 };
enum class TEtqDPI { dpi203, dpi300, dpi600 };
enum class TEtqBackFeed { bfNone, bfOn, bfOff };
enum class TEtqOrientacao { orNormal, or270, or180, or90 };

// Failures of the label printer (no language chosen, port, bad barcode).
class EFiscETQException : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

class TFiscETQ
{
public:
    TFiscETQ();
    ~TFiscETQ();

    TEtqModelo Modelo = TEtqModelo::etqNenhum;
    TEtqDPI DPI = TEtqDPI::dpi203;
    QString Porta;
    bool LimparMemoria = true;
    int Temperatura = 10;
    int Velocidade = -1; // inches a second; -1: the printer's default
    TEtqBackFeed BackFeed = TEtqBackFeed::bfNone;
    int TimeOutMs = 3000;

    // Opens the port (raises EFiscETQException naming it) and starts a new label.
    void Ativar();
    void Desativar();
    bool Ativo() const { return m_porta != nullptr; }

    // A text at `horizontal`, `vertical` millimetres from the label's top left. `fonte` is the
    // printer's font name or number as the language writes it.
    void ImprimirTexto(TEtqOrientacao orientacao, const QString& fonte, int multHorizontal, int multVertical,
                       int vertical, int horizontal, const QString& texto);
    // An EAN-13 (12 or 13 digits; the check digit is the printer's) with the digits under the bars
    // when `exibeCodigo`. Bar widths in dots, height in millimetres.
    void ImprimirBarrasEAN13(TEtqOrientacao orientacao, int barraLarga, int barraFina, int altura, int vertical,
                             int horizontal, const QString& codigo, bool exibeCodigo);
    // The barcode of a product code: EAN-13 when the code is one (12 digits, or 13 with a correct
    // check digit), Code 128 of its printable characters otherwise (nothing when none is left).
    void ImprimirBarras(TEtqOrientacao orientacao, int barraLarga, int barraFina, int altura, int vertical,
                        int horizontal, const QString& codigo, bool exibeCodigo);
    static bool EhEAN13(const QString& codigo);
    // A text as EPL and PPLB take it between double quotes: Latin-1, control characters dropped,
    // quotes and backslashes escaped, the quotes around it.
    static QByteArray TextoEntreAspas(const QString& texto);
    // Ends the label with `copias` copies (at least 1) and `avanco` extra blank labels, and sends it.
    void Imprimir(int copias = 1, int avanco = 0);

    // The commands of the label being built (what Imprimir would send).
    QByteArray Comandos() const;
    // The ports offered to the user: the port layer's.
    static QStringList PortasOferecidas() { return TPosPorta::PortasOferecidas(); }
    // The language of a stored name ("etqZPLI" and "etqZPLII" are ZPL II...); etqNenhum for anything else.
    static TEtqModelo ModeloPorNome(const QString& nome);

private:
    int Pontos(int mm) const;
    QByteArray Inicio() const;
    QByteArray Fim(int copias, int avanco) const;

    std::unique_ptr<TPosPorta> m_porta;
    QByteArray m_corpo;
};
