#pragma once
// Plain-language messages for the tax authority's answers (cStat and reason) and for the
// messages of the local schema validation: title, explanation, advice, severity and whether
// sending again may help. Pure functions.
#include <QString>

enum class TSeveridadeSEFAZ { svInfo, svSucesso, svAlerta, svErro };

struct TMensagemSEFAZ
{
    int cStat = 0;
    QString Titulo;
    QString Descricao;
    QString AcaoSugerida;
    TSeveridadeSEFAZ Severidade = TSeveridadeSEFAZ::svErro;
    bool PermiteRetry = false;
};

namespace uTradutorRetornoSEFAZ {

// The web address of the official NCM table named in the NCM advice (a setting; the default is
// the federal revenue's classification page).
void DefinirEnderecoTabelaNCM(const QString& endereco);
QString EnderecoTabelaNCM();

TMensagemSEFAZ TraduzirCStat(int cStat, const QString& motivo);
TMensagemSEFAZ TraduzirMensagem(const QString& texto);
TMensagemSEFAZ TraduzirErroSchema(const QString& texto);
QString SugestaoPorCampo(const QString& tag);
void PreencherMensagem(TMensagemSEFAZ& m, int cStat, const QString& titulo, const QString& descricao,
                       const QString& acao, TSeveridadeSEFAZ severidade, bool permiteRetry);

// The number of rows of the catalogue (code 0 and the SEFAZ codes).
int QuantidadeCatalogo();

} // namespace uTradutorRetornoSEFAZ
