#pragma once
// "Fechar Mês" of the purchase list without its window: the XML of one month's finished purchases
// that came from an NF-e, written into the purchase XML folder's "Remessa/<m>_<yyyy>" (emptied
// first, so that only this run's files go), packed into "Remessa/<m>_<yyyy>.zip" and mailed to the
// company's accountant. Nothing is closed or locked: no purchase is changed or marked.
//
// The package is named after the month of the period, not after the day it is made. Log module
// "Compras".
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class TDados;

// The panel's fields.
struct TPainelRemessa
{
    QString Email;       // "E-MAIL DO CONTADOR"
    QString PastaPacote; // the package folder (with a trailing separator)
    QString NomePacote;  // "5_2025"
    QString PastaMes;    // the month folder
    QString Arquivo;     // "ARQUIVO QUE SERÁ GERADO"
    bool PodeEnviar = false; // the package file exists
};

class TRemessaContador
{
public:
    explicit TRemessaContador(TDados& dados);

    // "5_2025" for any day of May 2025.
    static QString NomePacote(const QDate& mes);
    // The purchase XML folder (VENDAS_PARAMETROS.PATHXMLENTRADA, else "Xml_Compra" beside the program).
    QString PastaXml() const;

    // "Fechar Mês": the accountant's e-mail and the package of the period's month (folder created).
    TPainelRemessa Abrir(const QDate& inicio);
    const TPainelRemessa& Painel() const { return m_painel; }

    // "Gerar arquivo": both dates in one month ("Período Inválido" otherwise); the month folder
    // emptied, each purchase's XML written under its key's digits, the package made of exactly
    // those files. `progresso` (done, total) after each purchase. False when nothing was packed.
    bool Gerar(const QDate& inicio, const QDate& fim, const std::function<void(int, int)>& progresso = {});
    // The files packed by the last run and the status line ("%d arquivo(s) no zip.").
    const QStringList& Arquivos() const { return m_arquivos; }
    const QString& Status() const { return m_status; }

    // "Enviar ao contador": the checks, then the package mailed on a worker behind the modal wait
    // (subject "XML de compras REF. mm/yyyy" of the period). True when sent.
    bool Enviar(const QString& email, const QDate& inicio);

private:
    TDados& m_dados;
    TPainelRemessa m_painel;
    QStringList m_arquivos;
    QString m_status;
};
