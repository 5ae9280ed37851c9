#include "backoffice/config/CodigosReceita.h"

namespace {
struct TEntrada
{
    const char* uf;
    const char* codigo;
    const char* descricao;
};
// The table ends with an empty entry, which the look-up skips.
const TEntrada kTabela[] = {
    {"GO", "041", "Contribuicao PROTEGE, relativo a fruicao"},
    {"GO", "045", "Adicional ICMS 2% Normal - Fundo de Combate a Pobreza"},
    {"GO", "046", "Adicional ICMS 2% Substituicao Tributaria"},
    {"GO", "049", "Adicional ICMS 2% Substituicao Tributaria"},
    {"GO", "050", "Adicional ICMS 2% referente ao Diferencial"},
    {"GO", "051", "Adicional ICMS 2% referente ao Diferencial"},
    {"GO", "061", "PROTEGE - FOMENTAR/PRODUZIR"},
    {"GO", "062", "PROTEGE - Credito outorgado do alcool"},
    {"GO", "065", "Contribuicao ao PROTEGE"},
    {"GO", "067", "Contribuicao ao PROTEGE"},
    {"GO", "108", "ICMS normal"},
    {"GO", "116", "ICMS Substituicao pela Operacao Anterior"},
    {"GO", "119", "FUNDEINFRA - ST_anterior na saida"},
    {"GO", "120", "FUNDEINFRA - ST_Anterior na apuracao"},
    {"GO", "121", "FUNDEINFRA - Fruicao de beneficio"},
    {"GO", "122", "FUNDEINFRA - Regime especial"},
    {"GO", "124", "ICMS Substituicao pela Operacao Posterior"},
    {"GO", "132", "ICMS Substituicao pelo Servico de Transporte"},
    {"GO", "167", "ICMS Importacao"},
    {"GO", "175", "Fomentar parte incentivada (leilao)"},
    {"GO", "201", "Pagamento antecipado do ICMS"},
    {"GO", "202", "ICMS a pagar antes da saida do Estabelecimento"},
    {"GO", "224", "ICMS ST sobre estoque"},
    {"GO", "301", "Produzir ICMS Media"},
    {"GO", "302", "Produzir ICMS Nao Industrial"},
    {"GO", "303", "Produzir ICMS Industrial - 1"},
    {"GO", "307", "Fomentar ICMS Media"},
    {"GO", "308", "Fomentar ICMS Nao Industrial"},
    {"GO", "309", "Fomentar ICMS Industrial - 30%"},
    {"GO", "311", "ICMS Energia Eletrica Contratacao Livre"},
    {"GO", "400", "ICMS Complementar"},
    {"GO", "4351", "ICMS Credito Especial para Investimento"},
    {"GO", "4402", "CONTRIBUICAO 4% DO FOMENTAR/PRODUZIR"},
    {"GO", "4405", "ICMS Diferencial de aliquotas nao contribuinte"},
    {"GO", "5071", "ICMS Diferencial de Aliquotas nao contribuinte"},
    {"GO", "5079", "Complemento de meta de arrecadacao"},
    {"GO", "", ""},
};
} // namespace

std::vector<TCodigoReceita> CodigosReceitaDaUF(const QString& uf)
{
    const QString u = uf.trimmed().toUpper();
    std::vector<TCodigoReceita> r;
    for (const TEntrada& e : kTabela)
        if (u == QLatin1String(e.uf) && *e.codigo)
            r.push_back({QString::fromLatin1(e.codigo), QString::fromLatin1(e.descricao)});
    return r;
}
