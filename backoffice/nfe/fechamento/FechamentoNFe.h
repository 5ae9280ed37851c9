#pragma once
// "Finalizar Mês Fiscal": the month-end closing of the issued NF-e list for the accountant, without
// its window. For one calendar month of the company it refuses while notes of the month are open,
// in duplicity or in contingency ("1", "4", "7"); otherwise every authorised ("2") or cancelled ("3",
// with its cancellation) note gets its XML and its DANFE PDF (marked cancelled for "3"), the month
// report is written as PDF, and the XML files with the report are packed under their bare names
// (deflate) into "<company folder>/<yyyymm>.zip".
//
// Each run writes into a fresh folder of its own ("<company folder>/<yyyymm>/<run>/"), so that only
// this run's files are packed; each file is checked on disk once written, and a file that cannot be
// written stops the closing with its name, leaving no archive to mail. The company folder is the
// engine's NF-e folder (PATHENVIADA_NFE) by the company's CNPJ digits, or the user's data folder when
// that one cannot be written.
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class TDados;
class TdmNFe;

struct TNFeDoMes
{
    int numero = 0;
    QDate emissao;
    QString chave, situacao, serie, xml, xmlCancelamento;
    Currency tribFed, tribEst, tribMun;
};

struct TLinhaRelatorioMes
{
    int numero = 0;
    QDate emissao;
    QString chave, situacao, protocolo;
    Currency total;
    QString TextoSituacao() const; // VIRTUAL_SITUACAO
};

struct TPaginaFechamento
{
    QString EmailContador; // "E-Mail Contador"
    QString Mes;           // yyyymm of the period's start
    QString PastaEmpresa;  // the company folder
    QString PastaMes;      // <company folder>/<yyyymm>/
    QString Arquivo;       // "Caminho Arquivos  XML e PDF": the archive
    QString PastaRelatorio; // "Caminho Relatório"
};

// The e-mail window's fields for the accountant.
struct TEmailFechamento
{
    QString nome, tipo, tituloAnexo, para, assunto, mensagem;
    QStringList anexos;
};

class TFechamentoNFe
{
public:
    TFechamentoNFe(TDados& dados, TdmNFe& dm);

    QDate inicio, fim;
    int empresa = 0; // 0: the company in use

    // The engine set-up before the closing (default: the module's ConfiguraNFe("NFe")).
    std::function<void(TdmNFe&)> ConfigurarMotor;
    // Writes the month report (the rows in their order) as the PDF `arquivo`; false when it could not.
    std::function<bool(const QVector<TLinhaRelatorioMes>& linhas, const QDate& inicio, const QDate& fim,
                       const QString& arquivo)>
        GravarRelatorio;

    static QString MesDe(const QDate& d); // yyyymm
    static QString NomeRelatorio(const QString& mes); // "Lista NF-e Ref." + mes + ".pdf"

    // "F12 | Fechar Mês": the engine set-up and the page's boxes; none after the message when the
    // engine cannot be set up.
    std::optional<TPaginaFechamento> Abrir();
    const TPaginaFechamento& Pagina() const { return m_pagina; }

    // "Gerar": true when the archive was written ("Arquivos Gerados. Clique em Enviar E-Mail !");
    // refusals and failures are told through TDialogo. `progresso` (done, total) after each note.
    bool Gerar(const std::function<void(int, int)>& progresso = {});
    // The paths packed by the last "Gerar" (memLista).
    const QStringList& Lista() const { return m_lista; }
    // The report PDF of the last run (caminho_pdf).
    const QString& CaminhoPdf() const { return m_caminhoPdf; }
    // The folder of the last run.
    const QString& PastaExecucao() const { return m_pastaExecucao; }

    // "Enviar E-mail": the window's fields for `emailContador` with the archive `arquivo` and the
    // last report; none after "Informe E-mail do Contador!".
    std::optional<TEmailFechamento> Email(const QString& emailContador, const QString& arquivo) const;

    QVector<TNFeDoMes> NFeDoMes() const;
    QVector<TLinhaRelatorioMes> RelatorioDoMes() const;

private:
    int empresaAtual() const;
    QString pastaEmpresa();
    QString gravarNota(const TNFeDoMes& n, const QString& pasta);

    TDados& m_dados;
    TdmNFe& m_dm;
    TPaginaFechamento m_pagina;
    QStringList m_lista;
    QString m_caminhoPdf;
    QString m_pastaExecucao;
};
