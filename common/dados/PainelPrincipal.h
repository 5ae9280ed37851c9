#pragma once
// The back office's main window without its widgets: the texts of its header and status bar,
// and what its start and menu ask of the database (the first company and user, the application
// type, the user's open cash account, receipts left offline, the opening picture).
#include <QString>

class TDados;

class TPainelPrincipal
{
public:
    explicit TPainelPrincipal(TDados& dados);

    // Whether a company (a user) is registered; the start asks for the first one otherwise.
    bool ExisteEmpresa() const;
    bool ExisteUsuario() const;

    struct TCabecalho
    {
        QString titulo;      // window title
        QString fantasia;    // first panel of the status bar
        QString certificado; // the certificate's version (empty when it cannot be read)
    };
    // "TITULO_SISTEMA | SUB_TITULO_SISTEMA | company name" when the settings name a title, else
    // "`produto` | trade name".
    TCabecalho Cabecalho(const QString& produto) const;

    static QString TextoInternet(bool on);
    static QString TextoCertificado(const QString& versao);
    QString TextoUsuario() const;
    QString TextoEmpresa() const;

    // The company's application type ("S": SAT); raises when it cannot be read.
    QString TipoAplicativo() const;
    static bool EhSat(const QString& tipoAplicativo) { return tipoAplicativo == QLatin1String("S"); }
    // The screen of menu "NFC-e": "TfrmSat" for SAT, else (also when the type cannot be read)
    // "TfrmNFCe".
    QString TelaNFCe() const;

    // Whether the open cash account (the first with SITUACAO 'A') is the logged-in user's.
    bool CaixaDoUsuarioAberto() const;
    // Before the sale screen opens (re-reads the terminal row): the warning of a cash terminal
    // with receipts issued offline before today, empty otherwise.
    QString AvisoAoAbrirVenda() const;

    // Stores the opening picture (CONFIG.TELA_ABERTURA) and commits; on a failure rolls back and
    // raises.
    void GravarImagemAbertura(const QString& arquivo);

private:
    TDados& m_dados;
};
