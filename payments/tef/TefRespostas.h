#pragma once
#include "payments/tef/TefResposta.h"

#include <QDateTime>
#include <QString>

// The responses of the current operation, in memory and as "Fisc_NNN.tef" files of the work
// folder, so that a transaction still to be confirmed survives a crash.
class TFiscTEFAPIRespostas
{
public:
    TFiscTEFAPIRespostas(TFiscTEFRespClass classe, const QString& diretorioTrabalho, bool gravarRespostas,
                         bool limparRespostasQuandoNovoIdentificador);

    int Count() const { return FLista.Count(); }
    TFiscTEFResp* GetItem(int i) const { return FLista.Items(i); }
    TFiscTEFResp* operator[](int i) const { return FLista.Items(i); }

    QString DiretorioTrabalho() const { return FDiretorio; }
    bool GravarRespostas() const { return FGravar; }
    bool LimparRespostasQuandoNovoIdentificador() const { return FLimparNovoIdentificador; }
    const TFiscTEFRespClass& ClasseResposta() const { return FClasse; }

    QString IdentificadorTransacao() const { return FIdentificador; }
    // A different identifier first clears the store (when so set; pending responses stay);
    // an empty one becomes the current time stamp "YYYYMMDDHHNNSS". Answers the pending
    // responses a clear kept.
    QList<TFiscTEFResp*> SetIdentificadorTransacao(const QString& valor);
    QDateTime DataHoraIdentificador() const { return FDataHoraIdentificador; }

    // Loads every response file of the folder (leftovers of an interrupted write are removed).
    void CarregarRespostasDoDiretorioTrabalho();
    // Stores a copy unless network and NSU match a stored one; answers its index.
    int AdicionarRespostaTEF(const TFiscTEFResp& resp);
    int AcharTransacao(const QString& rede, const QString& nsu, const QString& finalizacao = {}) const;
    int IndiceDe(const TFiscTEFResp* resp) const { return FLista.IndexOf(resp); }
    void SalvarRespostaTEF(int indice, bool sobrescrever);
    void SalvarRespostasTEF();
    void GravarRespostaTEF(int indice);
    void GravarRespostaTEF(TFiscTEFResp* resp);
    void AtualizarTransacaoComTerceiraPerna(TFiscTEFResp* resp);
    void AtualizarTransacaoComTerceiraPerna(const QString& rede, const QString& nsu, const QString& finalizacao);
    void ApagarRespostaTEF(int indice);
    void ApagarRespostaTEF(TFiscTEFResp* resp);
    // Removes every response and its file except those still pending (Confirmar without
    // confirmation sent): a payment approved by the provider keeps its only record until it is
    // confirmed, undone or cancelled. Answers the pending ones kept.
    QList<TFiscTEFResp*> LimparRespostasTEF();
    void Assign(const TFiscTEFAPIRespostas& origem);
    QString ObterMascaraTodosArquivosDiretorioTrabalho();
    void VerificarDiretorioTrabalho();

    // A response waiting for its confirmation or undo.
    static bool Pendente(const TFiscTEFResp& r) { return r.Confirmar && !r.CNFEnviado(); }
    // The working folder of a program: its own folder + "tef/".
    static QString DiretorioTrabalhoPadrao();

private:
    int ProximoNumeroArquivo() const;
    TFiscTEFRespClass FClasse;
    TFiscTEFRespostas FLista;
    QString FDiretorio;
    bool FGravar;
    bool FLimparNovoIdentificador;
    QString FIdentificador;
    QDateTime FDataHoraIdentificador;
};
