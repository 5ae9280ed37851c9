#pragma once
// The company's SMTP account: reading the stored settings, applying them to the e-mail
// component, the test send and the advice for send errors. Log module "Email".
#include <QString>

class TMailSMTP;
class TDados;

enum class TModoSMTP { msNenhum, msSSL, msSTARTTLS };

struct TConfigSMTP
{
    QString Host;
    QString Porta;
    QString Usuario;
    QString Senha;
    TModoSMTP Modo = TModoSMTP::msNenhum;

    bool Completa() const;
    QString DescricaoModo() const;
    bool PortaBate() const;
    QString Resumo() const; // never includes the password
};

class TEmailSMTP
{
public:
    static inline const QString MODULO = QStringLiteral("Email");

    static TModoSMTP ModoDaPorta(const QString& porta);
    // Reads the working company's settings (VENDAS_PARAMETROS); raises database errors.
    static TConfigSMTP Ler(TDados& dados);
    static void Aplicar(TMailSMTP& mail, const TConfigSMTP& cfg);
    static void Configurar(TMailSMTP& mail, TDados& dados);
    // Test send with the values being edited; never raises for send errors.
    static bool Testar(const TConfigSMTP& cfg, const QString& destino, QString& mensagem);
    static QString TraduzErro(const QString& erro);
    // The TLS library linked into the program (the programs carry no separate DLLs).
    static QString OpenSSLCarregado();

    // Extra trusted roots for the SMTP server certificate (PEM file); empty: system store.
    static void DefinirCertificadosConfiaveis(const QString& arquivoPem);
    static QString CertificadosConfiaveis();
};

QString LimpaSenhaAplicativo(const QString& aSenha);
