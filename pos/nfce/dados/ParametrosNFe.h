#pragma once
// The settings of the NF-e/NFC-e engine as the database holds them, read apart from their use:
// `TParametrosNFe::Ler` reads the rows on a given connection (bound parameters only), and
// `AplicarParametrosNFe` applies them to a given engine. The data module reads on the program's
// connection and configures its own engine; the retransmission worker reads on its own
// connection and configures the engine it owns.
#include "common/base/FiscException.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class TFiscNFe;
class TConfiguracoes;

// A settings row that cannot be used: no row for the company, or a protected column that
// cannot be read back. The message names the column, never its value.
class EConfiguraNFe : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// A secret held in memory only enciphered under a random key of its own; it is made clear only
// when handed to the engine's setters (which keep it enciphered again). Copies share nothing
// mutable. Nothing here prints the value.
class TSegredoNFe
{
public:
    void Definir(const QString& claro);
    QString Claro() const;
    bool Vazio() const { return m_cifrado.isEmpty(); }

private:
    QByteArray m_cifrado;
    QByteArray m_chave;
};

// What one configuration reads: the company's VENDAS_PARAMETROS row (the protected columns kept
// apart), this computer's VENDAS_TERMINAIS row, the CONFIG row and the technical responsible.
struct TParametrosNFe
{
    static constexpr const char* kSemParametros = "Configure os parâmetros para emissão do NFe/NFCe!";

    int Empresa = 0;
    QString NomeTerminal;
    QVariantMap Config;              // VENDAS_PARAMETROS (without SENHACERTIFICADO, TOKEN, PROXY_SENHA)
    QVariantMap Terminal;            // VENDAS_TERMINAIS of NomeTerminal; empty when the computer has none
    QVariantMap Parametro;           // CONFIG
    QString UFEmpresa;               // EMPRESA.UF: the authority's state when the settings leave UF empty
    bool ResponsavelTecnico = false; // EMPRESA.RESPONSAVEL_TECNICO = "S" and a RESPONSAVEL_TECNICO row
    QString IdCSRT;
    TSegredoNFe CSRT; // RESPONSAVEL_TECNICO.CSRT deciphered (read only with the secrets)
    TSegredoNFe SenhaCertificado;
    TSegredoNFe Token;
    TSegredoNFe ProxySenha;

    // Reads the rows on `db`. No VENDAS_PARAMETROS row for the company raises EConfiguraNFe
    // with kSemParametros; a protected column that holds a value the program cannot read back
    // raises EConfiguraNFe naming the column. Database errors raise ErroBanco.
    // With `comSegredos` false the protected columns are not read at all (the printers need none).
    static TParametrosNFe Ler(const QSqlDatabase& db, int empresa, const QString& nomeTerminal,
                              bool comSegredos = true);

    // Column values (upper-case names); texts are not trimmed.
    QVariant ValorConfig(const QString& coluna) const { return Config.value(coluna); }
    QString TextoConfig(const QString& coluna) const { return Config.value(coluna).toString(); }
    QVariant ValorTerminal(const QString& coluna) const { return Terminal.value(coluna); }
    QString TextoTerminal(const QString& coluna) const { return Terminal.value(coluna).toString(); }
    QString TextoParametro(const QString& coluna) const { return Parametro.value(coluna).toString(); }
    // The logo file: VENDAS_PARAMETROS.LOGOMARCA, or CONFIG.LOGOMARCA when that is empty.
    QString Logomarca() const;
};

// Reads a protected settings value back to clear text (TDados::Crypt "D"). A value of an older
// database that was never protected comes back as stored; a protected value that cannot be
// read back (another key, damaged) raises EConfiguraNFe naming `coluna`.
QString DecifrarParametroNFe(const QString& armazenado, const QString& coluna);

// Applies the settings to the engine for `Tipo` ("NFe" or "NFCe", compared exactly) and
// `Evento` ("CANCELAMENTO", "CCE", "INUTILIZACAO" or empty, compared without case). Library
// positions that name components this installation does not have (Windows certificate store,
// WinHTTP/WinINet/Indy, MSXML, xmlsec) are replaced by what exists (OpenSSL, the one HTTPS
// transport, libxml2), and the replacement is written to the operation log once per run.
// The form of issue is always normal here: contingency is decided by TContingenciaNFCe.
void AplicarParametrosNFe(TFiscNFe& motor, const TParametrosNFe& p, const QString& Tipo,
                          const QString& Evento = QString());

// The library positions (TIPO_EMISSAO, CRYPTLIB, HTTPLIB, XMLSIGN) and SSL_TIPO of the settings on
// any document engine's configuration, with the same replacement of the components this
// installation does not have and the same log line as AplicarParametrosNFe.
void AplicarBibliotecasDFe(TConfiguracoes& c, const TParametrosNFe& p);

// Milliseconds of AGUARDAR (below 1000: seconds) and INTERVALO (up to 999: seconds).
unsigned AguardarEmMs(qint64 valor);
unsigned IntervaloEmMs(qint64 valor);
