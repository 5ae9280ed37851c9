/*
 * Checks one product row before it is saved and gathers the broken rules, in Portuguese, into a
 * single message. Validar reads NCM, ANP and PBIO into members first, then runs the checks in a
 * fixed order. The checks read columns through Campo, CampoCru or CampoFloat and report through
 * AddErro into FErros, so a failed check does not stop the later ones and the user sees the faults
 * together. EhFiscal() and FAtivarReforma decide which tax checks run, and FCRT decides whether
 * CSOSN or CST is the mandatory code. The row itself is never changed here.
 */
#include "backoffice/produtos/ValidadorProdutoFiscal.h"

#include "common/base/Currency.h"
#include "common/base/Falhas.h"
#include "common/dados/Dados.h"
#include "common/tabelas/CodigosOficiais.h"

#include <QSet>
#include <cmath>

namespace {

QString q(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// The message literals hold accented UTF-8 text; read as Latin-1, each accented letter would show
// as two wrong characters.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// False for an empty text. The comparison is with ASCII 0 to 9, so digits of other scripts, which
// QChar::isDigit accepts, are refused.
bool soDigitos(const QString& s)
{
    if (s.isEmpty()) return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// A number written as the shop reads it: "27,00", "2,5".
QString numeroBr(double v, int casas)
{
    // QString::number writes a dot whatever the system locale is, so replacing the dot is enough
    // to get the comma.
    return QString::number(v, 'f', casas).replace(QLatin1Char('.'), QLatin1Char(','));
}

// "0.####": up to four decimals, none when whole.
QString numeroCurto(double v)
{
    // Four decimals are always written, so the loop stops at the dot at the latest and never eats
    // zeros of the whole part: 10 goes "10.0000", "10.", "10", and 2.5 ends as "2,5".
    QString t = QString::number(v, 'f', 4);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

// These two texts repeat by hand the lists in CSOSNValido and CSTValido. A code added there must
// be added here too, or the message will contradict the check.
const char* const kCSOSNAceitos = ". Valores aceitos: 101, 102, 103, 201, 202, 203, 300, 400, 500, 900.";
const char* const kCSTAceitos =
    ". Valores aceitos: 00, 02, 10, 15, 20, 30, 40, 41, 50, 51, 53, 60, 61, 70, 90 (02/15/53/61=combustivel "
    "monofasico).";

// Exact text comparison: "2" does not match "02", so the leading zero counts.
bool membro(const QString& codigo, std::initializer_list<const char*> lista)
{
    for (const char* m : lista)
        if (codigo == QLatin1String(m)) return true;
    return false;
}

// The ICMS CSTs for which ValidarCEST demands a CEST under CRT 3.
bool cstST(const QString& c)
{
    return membro(c, {"10", "30", "60", "70"});
}

// The CSTs that make ValidarCombustivel complain when the product is not marked as fuel.
bool cstCombustivel(const QString& c)
{
    return membro(c, {"02", "15", "53", "61"});
}

} // namespace

namespace TabelasFiscais {

// Brings a typed code to its last n characters, which drops a leading origin digit: "0.60" with n
// = 2 becomes "060", then "60". Shorter codes are not padded, so "2" stays "2" and CSTValido
// refuses it.
QString Normaliza(const QString& codigo, int n)
{
    QString t = codigo;
    t.remove(QLatin1Char('.'));
    // Trimmed before the cut, because a trailing blank would otherwise count as one of the n
    // characters: "060 " would give "0 " and not "60".
    t = t.trimmed();
    if (t.size() > n) t = t.right(n);
    return t;
}

// Expects a code already passed through Normaliza with 2; a three-digit "060" is not in the list.
bool CSTValido(const QString& c)
{
    return membro(c, {"00", "02", "10", "15", "20", "30", "40", "41", "50", "51", "53", "60", "61", "70", "90"});
}

bool CSOSNValido(const QString& c)
{
    return membro(c, {"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"});
}

// Takes the PIS/COFINS code of CSTS, not the ICMS one, although both have two digits.
bool CSTExigeNatRec(const QString& c)
{
    return membro(c, {"04", "06", "07", "08", "09"});
}

} // namespace TabelasFiscais

bool TTabelaNCMOficial::Existe(const QString& ncm) const
{
    return FiscDFeUtil::ValidarNCM(ncm);
}

const TTabelaNCMOficial& TTabelaNCMOficial::Instancia()
{
    // Built on the first call and kept until the program ends, so a validator may hold its address
    // for as long as it needs.
    static const TTabelaNCMOficial t;
    return t;
}

// Both pointers may be null: ValidarNCMExistente then skips that source. With neither, every
// well-formed NCM is reported as not found.
TValidadorProdutoFiscal::TValidadorProdutoFiscal(const QVariantMap& linha, TDados* dados, const TTabelaNCM* ncms,
                                                 int crtEmpresa, bool ativarReforma)
    : FDataset(linha), FConexao(dados), FFiscNCMs(ncms), FCRT(crtEmpresa), FAtivarReforma(ativarReforma)
{}

QString TValidadorProdutoFiscal::Cabecalho()
{
    return u("Não foi possível salvar o produto. Corrija os itens abaixo:");
}

QString TValidadorProdutoFiscal::Mensagem(const QStringList& erros)
{
    // No errors give an empty text without the heading, which is what Validar hands back for a
    // valid product.
    if (erros.isEmpty()) return {};
    QString m = Cabecalho() + QStringLiteral("\r\n\r\n");
    for (const QString& e : erros) m += u("• ") + e + QStringLiteral("\r\n");
    return m;
}

void TValidadorProdutoFiscal::AddErro(const QString& erro)
{
    // A blank message is dropped, since any entry in FErros makes Validar answer false.
    if (!erro.trimmed().isEmpty()) FErros << erro;
}

QString TValidadorProdutoFiscal::CampoCru(const char* coluna) const
{
    // A column absent from the row gives an invalid QVariant, which also counts as null, so an
    // absent column and a null one both read as empty.
    const QVariant v = FDataset.value(QString::fromLatin1(coluna));
    return v.isNull() ? QString() : v.toString();
}

QString TValidadorProdutoFiscal::Campo(const char* coluna) const
{
    return CampoCru(coluna).trimmed();
}

double TValidadorProdutoFiscal::CampoFloat(const char* coluna) const
{
    const QString t = Campo(coluna);
    if (t.isEmpty()) return 0;
    const auto c = Currency::parse(t);
    return c ? c->toDouble() : t.toDouble();
}

bool TValidadorProdutoFiscal::Validar(QString& AMensagem)
{
    // Cleared first so that a second call on the same object does not report the errors of the
    // previous one.
    FErros.clear();
    // Codes typed with blanks around them are read trimmed: " 22011000" is a valid NCM.
    m_ncm = Campo("NCM");
    m_anp = Campo("ANP");
    m_pbio = Campo("PBIO");

    // The call order is the order of the lines in the message. These five checks and the price
    // check run for every product, fiscal or not.
    ValidarCamposBasicos();
    ValidarFormatoNCM();
    ValidarNCMExistente();
    ValidarCombustivel();
    ValidarNCMInformado();
    if (EhFiscal()) {
        ValidarCSTporCRT();
        ValidarNatRec();
    }
    ValidarPrecoVenda();
    // A second fiscal block, apart from the first, keeps the price message between the NatRec and
    // CEST ones.
    if (EhFiscal()) {
        ValidarCEST();
        ValidarOrigem();
        ValidarCSTPisCofins();
        ValidarCFOP();
        ValidarCFOPExterno();
        // The tax reform checks need both conditions: a fiscal product and the setting switched
        // on.
        if (FAtivarReforma) {
            ValidarClassTrib();
            ValidarMonofasicoIBSCBS();
            ValidarDevolucao();
            ValidarExterior();
            ValidarUnidadeTributavel();
        }
    }
    AMensagem = Mensagem(FErros);
    return FErros.isEmpty();
}

void TValidadorProdutoFiscal::ValidarCamposBasicos()
{
    if (Campo("DESCRICAO").isEmpty()) AddErro(u("Descrição do produto é obrigatória."));
    // Group and brand codes start at 1 here: an empty, zero, negative or unreadable value means
    // nothing was chosen.
    const auto menorQue1 = [this](const char* c) {
        const QString t = Campo(c);
        return t.isEmpty() || CampoFloat(c) < 1;
    };
    if (menorQue1("GRUPO")) AddErro(u("Grupo é obrigatório. Selecione (ou cadastre) um grupo para o produto."));
    if (menorQue1("FK_MARCA")) AddErro(u("Marca é obrigatória. Selecione (ou cadastre) uma marca para o produto."));
    if (Campo("UNIDADE").isEmpty()) AddErro(u("Unidade de medida é obrigatória."));
    // The scale keeps the shelf life in three digits: 1000 would reach it as "100".
    if (!Campo("VALIDADE_BAL").isEmpty() && (CampoFloat("VALIDADE_BAL") > 999 || CampoFloat("VALIDADE_BAL") < 0))
        AddErro(u("Validade (dias) da balança deve estar entre 0 e 999 dias."));
}

void TValidadorProdutoFiscal::ValidarFormatoNCM()
{
    // One chain, so at most one format message appears. The length is tested first: "2201100A"
    // reaches the digits test, "2201" does not.
    if (m_ncm.size() != 8)
        AddErro(u("NCM deve conter exatamente 8 dígitos."));
    else if (!soDigitos(m_ncm))
        AddErro(u("NCM deve conter apenas números."));
    else if (m_ncm == QLatin1String("00000000"))
        AddErro(u("NCM inválido (00000000)."));
}

void TValidadorProdutoFiscal::ValidarNCMExistente()
{
    // ValidarFormatoNCM has already reported these cases; leaving here avoids a second message and
    // a useless look-up.
    if (m_ncm.size() != 8 || !soDigitos(m_ncm) || m_ncm == QLatin1String("00000000")) return;
    // The local table comes first, and a hit there ends the check without consulting the official
    // one. This query is outside the try below, so an exception from it leaves Validar.
    if (FConexao && FConexao->Valor(QStringLiteral("SELECT 1 FROM IBPT WHERE CODIGO = ?"), {m_ncm}).isValid()) return;
    if (FFiscNCMs) {
        try {
            if (FFiscNCMs->Existe(m_ncm)) return;
        } catch (...) {
            // A failed consultation does not interrupt the save check, but it confirms nothing
            // either: control goes on to the error below.
            IgnorarFalha(QStringLiteral("Produtos"), QStringLiteral("consulta do NCM na tabela oficial"));
        }
    }
    AddErro(u("NCM ") + q(m_ncm) + u(" não existe ou está inativo (consultado em IBPT local e SISCOMEX)."));
}

void TValidadorProdutoFiscal::ValidarCombustivel()
{
    // A product not marked as fuel is only checked for signs that it should be: a fuel CST ("061"
    // normalises to "61") or a filled ANP code. The rules after this block are for marked
    // products.
    if (!EhCombustivel()) {
        const QString c = TabelasFiscais::Normaliza(CampoCru("CSTICMS"), 2);
        if (cstCombustivel(c) || !m_anp.isEmpty())
            AddErro(u("Produto com CST monofasico (") + q(c) + u(") ou codigo ANP informado, mas o ") + u("campo ") +
                    q(u("Combustivel")) + u(" NAO esta marcado. Marque ") + q(u("Combustivel")) +
                    u(" para o sistema gerar o ") +
                    u("grupo <comb> e o ICMS monofasico (sem isso a Sefaz rejeita 660: CFOP de combustivel e nao "
                      "informado grupo de combustivel)."));
        return;
    }
    if (m_anp.isEmpty()) AddErro(u("Código ANP obrigatório para combustível."));
    if (!m_ncm.startsWith(QLatin1String("27"))) {
        AddErro(u("NCM incompatível com combustível. Deve iniciar com 27."));
        // Stops here, so faults in PBIO, ANP and the GLP percentages show up only once the NCM
        // starts with 27.
        return;
    }
    QString pbio = m_pbio.isEmpty() ? QStringLiteral("0") : m_pbio;
    pbio.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double valor = pbio.toDouble(&ok);
    if (!ok || !std::isfinite(valor)) {
        AddErro(u("PBIO deve ser um valor numérico válido."));
        return;
    }
    if (valor < 0 || valor > 100) AddErro(u("PBIO deve estar entre 0 e 100."));
    // Decimals counted on the value as written without insignificant zeros ("12.3400" has two).
    QString decimais = pbio.contains(QLatin1Char('.')) ? pbio.mid(pbio.indexOf(QLatin1Char('.')) + 1) : QString();
    while (decimais.endsWith(QLatin1Char('0'))) decimais.chop(1);
    // "12.345" leaves "345", three digits, and is refused. The text is counted because a double
    // does not keep the decimals as typed.
    if (decimais.size() > 2) AddErro(u("PBIO deve ter no máximo 2 casas decimais."));

    bool inteiro = false;
    const qlonglong anp = m_anp.toLongLong(&inteiro);
    // An empty ANP fails the conversion as well, so it also ends the check here.
    if (!inteiro) {
        AddErro(u("ANP inválido para validação de gasolina."));
        return;
    }
    // -1 marks an ANP code without a fixed percentage; the comparison is then skipped.
    double esperado = -1;
    if (anp == 320102001 || anp == 320102002 || anp == 320103001 || anp == 320103002 || anp == 320103003 ||
        anp == 320301001 || anp == 320301002)
        esperado = 27;
    else if (anp == 320102003 || anp == 320102005)
        esperado = 25;
    // The 0.01 margin absorbs floating-point noise. With ANP 320102001 a PBIO of 25 is 2 away from
    // 27 and is refused with "27,00%" in the message.
    if (esperado >= 0 && std::fabs(valor - esperado) > 0.01)
        AddErro(u("PBIO para este produto deve ser %1% conforme legislação.").arg(numeroBr(esperado, 2)));

    // Empty percentages add 0. For the GLP code, 60 + 30 + 9.5 gives 99.5, which is 0.5 short and
    // is reported as "99,50"; for other fuels any positive sum is refused.
    const double soma = CampoFloat("GLP") + CampoFloat("GNN") + CampoFloat("GNI");
    if (m_anp == QLatin1String("210203001")) {
        if (std::fabs(soma - 100) > 0.01)
            AddErro(u("Soma GLP+GNn+GNi deve ser 100,00 (atual: %1). A Sefaz rejeita (855) se diferente.")
                        .arg(numeroBr(soma, 2)));
        if (CampoFloat("FATOR_CONV_TRIBUTAVEL") <= 0)
            AddErro(u("GLP exige Fator de conversao da unidade tributavel (KG) maior que zero (ex.: botijao P13=13, "
                      "P5=5, P45=45). qBCMono (base do ICMS monofasico) = quantidade x fator."));
    } else if (soma > 0) {
        AddErro(u("Percentuais GLP/GNn/GNi sao exclusivos do GLP (ANP 210203001). Para este produto deixe os tres "
                  "zerados (a Sefaz rejeita 461 se informados)."));
    }
}

void TValidadorProdutoFiscal::ValidarNCMInformado()
{
    if (m_ncm.isEmpty()) AddErro(u("NCM não informado."));
}

void TValidadorProdutoFiscal::ValidarCSTporCRT()
{
    const QString c = TabelasFiscais::Normaliza(CampoCru("CSTICMS"), 2);
    const QString s = TabelasFiscais::Normaliza(CampoCru("CSOSN"), 3);
    // Both texts are built up front because each regime may need either one.
    const QString erroCSOSN = u("CSOSN inválido: ") + q(s) + u(kCSOSNAceitos);
    const QString erroCST = u("CST ICMS inválido: ") + q(c) + u(kCSTAceitos);
    // The code of the company's own regime is mandatory. The other may stay empty, but if filled
    // it must be in its list: under CRT 3, CST "60" with CSOSN "999" still gives the CSOSN error.
    if (Simples()) {
        if (s.isEmpty())
            AddErro(u("Empresa no Simples Nacional/MEI (CRT=") + QString::number(FCRT) +
                    u("). CSOSN é obrigatório para emissão de NFe/NFCe."));
        else if (!TabelasFiscais::CSOSNValido(s))
            AddErro(erroCSOSN);
        if (!c.isEmpty() && !TabelasFiscais::CSTValido(c)) AddErro(erroCST);
    } else if (FCRT == 3) {
        if (c.isEmpty())
            AddErro(u("Empresa no Regime Normal/Lucro Real/Presumido (CRT=3). CST ICMS é obrigatório para emissão de "
                      "NFe/NFCe."));
        else if (!TabelasFiscais::CSTValido(c))
            AddErro(erroCST);
        if (!s.isEmpty() && !TabelasFiscais::CSOSNValido(s)) AddErro(erroCSOSN);
    } else {
        AddErro(u("CRT da empresa = ") + QString::number(FCRT) +
                u(" não reconhecido. Esperado 1, 2, 3 ou 4. Verifique cadastro da empresa."));
    }
}

void TValidadorProdutoFiscal::ValidarNatRec()
{
    if (FCRT != 3) return;
    if (!TabelasFiscais::CSTExigeNatRec(TabelasFiscais::Normaliza(CampoCru("CSTS"), 2))) return;
    // Both fields are needed: CSTS "06" with only NAT_REC_PIS filled is reported.
    if (!Campo("NAT_REC_PIS").isEmpty() && !Campo("NAT_REC_COFINS").isEmpty()) return;
    AddErro(u("CST PIS/COFINS de saída = ") + q(Campo("CSTS")) + u(" exige ") +
            u("NAT_REC_PIS e NAT_REC_COFINS preenchidos para o SPED ") +
            u("Contribuições (F550/M410/M810). Consulte o botão ") + q(QStringLiteral("?")) +
            u(" ao lado dos campos NAT_REC (Tabelas 4.3.10 a 4.3.16 do Guia EFD-Contribuições)."));
}

void TValidadorProdutoFiscal::ValidarPrecoVenda()
{
    const auto moeda = [this](const char* c) {
        // Text that is no amount counts as zero, so it is handled like an empty field.
        const auto v = Currency::parse(Campo(c));
        return v ? *v : Currency();
    };
    if (moeda("PR_VENDA") > Currency()) return;
    const Currency custo = moeda("PR_CUSTO"), margem = moeda("MARGEM");
    // Without a sale price, one worked out from cost and margin is enough. Cost 10, PERC_CUSTO 5
    // and margin 50 give 10.50, then 15.75. The result is only tested, not stored in the row.
    if (custo > Currency() && margem > Currency()) {
        const Currency cem = Currency::fromInt(100);
        const Currency efetivo = (custo + custo * moeda("PERC_CUSTO") / cem).roundTo(2);
        const Currency preco = (efetivo + efetivo * margem / cem).roundTo(2);
        // Tested after rounding: a cost of 0.004 becomes 0.00 and so does the price, which is then
        // refused.
        if (preco > Currency()) return;
    }
    AddErro(u("Preço de venda é obrigatório. Informe um valor > 0 ou preencha custo e margem para cálculo "
              "automático."));
}

void TValidadorProdutoFiscal::ValidarCEST()
{
    const QString c = TabelasFiscais::Normaliza(CampoCru("CSTICMS"), 2);
    const QString s = TabelasFiscais::Normaliza(CampoCru("CSOSN"), 3);
    // Each list counts only under its own regime, so a CST "60" left on the product of a Simples
    // company does not demand a CEST.
    const bool st = (FCRT == 3 && cstST(c)) || (Simples() && membro(s, {"201", "202", "203"}));
    if (st && Campo("CEST").isEmpty())
        AddErro(
            u("Operação com Substituição Tributária detectada (CST/CSOSN). O CEST é obrigatório (Convênio 92/2015 e "
              "NT 2015/003 da Sefaz)."));
}

void TValidadorProdutoFiscal::ValidarOrigem()
{
    const QVariant v = FDataset.value(QStringLiteral("ORIGEM"));
    // Read directly from the row because Campo would turn null into empty text. A null origin
    // passes; a blank text is not null, fails toInt and is refused.
    if (!v.isValid() || v.isNull()) return;
    const QString t = v.toString().trimmed();
    bool ok = false;
    const int origem = t.toInt(&ok);
    if (ok && origem >= 0 && origem <= 8) return;
    AddErro(u("Origem da mercadoria inválida (") + t +
            u("). Aceitos: 0..8 (0=Nacional, 1=Estrang. Importação Direta, 2=Estrang. Mercado Interno, 3=Nacional "
              "com 40%-70% conteúdo estrangeiro, 4=Processo produtivo básico, 5=Nacional com até 40% conteúdo "
              "estrangeiro, 6=Estrang. sem similar nacional, 7=Estrang. Mercado Interno sem similar nacional, "
              "8=Nacional com mais de 70% conteúdo estrangeiro)."));
}

void TValidadorProdutoFiscal::ValidarCSTPisCofins()
{
    // Only the presence of the code is required; it is not compared with a list.
    if (!TabelasFiscais::Normaliza(CampoCru("CSTS"), 2).isEmpty()) return;
    AddErro(u("CST de SAÍDA de PIS/COFINS (campo CSTS) é obrigatório para emissão de NFe/NFCe. Use 49 (") +
            q(u("Outras Operações de Saída")) + u(") se não houver código mais específico."));
}

void TValidadorProdutoFiscal::ValidarCFOP()
{
    // The chain reports the first fault only, and its order matters: at(0) is reached only with
    // four characters. "4102" passes length and digits and fails on the first digit.
    const QString cfop = Campo("CFOP");
    if (cfop.isEmpty())
        AddErro(u("CFOP de saída é obrigatório (operação interna)."));
    else if (cfop.size() != 4)
        AddErro(u("CFOP ") + q(cfop) + u(" inválido: deve ter 4 dígitos."));
    else if (!soDigitos(cfop))
        AddErro(u("CFOP ") + q(cfop) + u(" inválido: deve conter apenas números."));
    else if (!QStringLiteral("123567").contains(cfop.at(0)))
        AddErro(u("CFOP ") + q(cfop) +
                u(" inicia com dígito inválido. Entrada: 1/2/3. Saída interna: 5. Interestadual: 6. Exportação: 7."));
}

void TValidadorProdutoFiscal::ValidarCFOPExterno()
{
    QString cfop = Campo("CFOP_EXTERNO");
    // The column is an integer: 0 is no interstate CFOP.
    if (cfop == QLatin1String("0")) cfop.clear();
    // Without an interstate CFOP the external CST and CSOSN are not looked at, even when filled.
    if (cfop.isEmpty()) return;
    // A malformed CFOP does not end the check; the external codes are still validated below.
    if (cfop.size() != 4)
        AddErro(u("CFOP externo ") + q(cfop) + u(" inválido: deve ter 4 dígitos."));
    else if (!soDigitos(cfop))
        AddErro(u("CFOP externo ") + q(cfop) + u(" inválido: deve conter apenas números."));
    const QString ce = TabelasFiscais::Normaliza(CampoCru("CST_EXTERNO"), 2);
    const QString se = TabelasFiscais::Normaliza(CampoCru("CSOSN_EXTERNO"), 3);
    const QString erroCSOSN = u("CSOSN externo inválido: ") + q(se) + u(kCSOSNAceitos);
    const QString erroCST = u("CST ICMS externo inválido: ") + q(ce) + u(kCSTAceitos);
    // Same rule as in ValidarCSTporCRT, on the external codes. An unknown CRT matches neither
    // branch because that method has already reported it.
    if (Simples()) {
        if (se.isEmpty())
            AddErro(u("CFOP externo ") + q(cfop) + u(" preenchido, mas CSOSN externo ") +
                    u("está vazio. Como a empresa é Simples Nacional/MEI (CRT=") + QString::number(FCRT) +
                    u("), o CSOSN da operação interestadual é obrigatório."));
        else if (!TabelasFiscais::CSOSNValido(se))
            AddErro(erroCSOSN);
        if (!ce.isEmpty() && !TabelasFiscais::CSTValido(ce)) AddErro(erroCST);
    } else if (FCRT == 3) {
        if (ce.isEmpty())
            AddErro(u("CFOP externo ") + q(cfop) + u(" preenchido, mas CST ICMS externo ") +
                    u("está vazio. Como a empresa é Regime Normal (CRT=3), o CST da operação interestadual é "
                      "obrigatório."));
        else if (!TabelasFiscais::CSTValido(ce))
            AddErro(erroCST);
        if (!se.isEmpty() && !TabelasFiscais::CSOSNValido(se)) AddErro(erroCSOSN);
    }
}

// The two fields are tested separately, so both messages can appear together.
void TValidadorProdutoFiscal::ValidarClassTrib()
{
    if (Campo("CCLASSTRIB").isEmpty())
        AddErro(u("Classificação Tributária (cClassTrib) está vazia. Selecione uma classificação da tabela oficial "
                  "CCLASSTRIB_OFICIAL na aba Reforma."));
    if (Campo("CST_IBS_CBS").isEmpty())
        AddErro(u("CST IBS/CBS está vazio. A NFe pós-Reforma exige um CST para o grupo gIBSCBS no XML (default ") +
                q(QStringLiteral("000")) + u(" = Tributação Integral)."));
}

void TValidadorProdutoFiscal::ValidarMonofasicoIBSCBS()
{
    const QString m = Campo("IND_MONOFASICO_IBSCBS");
    const QString k = Campo("CCLASSTRIB");
    // The group is recognised by the first three characters of the classification; the marker must
    // be exactly a capital "S".
    const bool grupo620 = k.startsWith(QLatin1String("620"));
    if (grupo620 && m != QLatin1String("S"))
        AddErro(u("Classificacao Tributaria ") + q(k) + u(" e monofasica ") +
                u("(CST 620), mas o produto nao esta marcado como Monofasico IBS/CBS. ") +
                u("Marque o indicador e preencha os dados ad-rem, ou troque o cClassTrib."));
    // The remaining rules apply only to a marked product.
    if (m != QLatin1String("S")) return;
    // An empty classification is left to ValidarClassTrib, which reports it.
    if (!k.isEmpty() && !grupo620)
        AddErro(u("Produto marcado como Monofasico IBS/CBS, porem a Classificacao Tributaria ") + q(k) +
                u(" nao e do grupo 620 (monofasico). ") +
                u("Na emissao o cClassTrib prevalece e o regime monofasico NAO sera aplicado."));
    if (Campo("CST_IBSCBS_MONO").isEmpty())
        AddErro(u("Produto marcado como Monofásico IBS/CBS exige CST_IBSCBS_MONO preenchido (códigos da Tabela NT "
                  "2025.002)."));
    if (CampoFloat("QTD_BC_MONO") <= 0)
        AddErro(u("Produto Monofásico IBS/CBS exige QTD_BC_MONO > 0 (quantidade da base de cálculo monofásica, em "
                  "unidades tributáveis)."));
    // One positive rate is enough: 0, 0 and 0.15 pass, while three empty fields are refused.
    if (CampoFloat("AD_REM_IBS_UF") <= 0 && CampoFloat("AD_REM_IBS_MUN") <= 0 && CampoFloat("AD_REM_CBS") <= 0)
        AddErro(u("Produto Monofásico IBS/CBS exige ao menos um ad-rem (R$/UN) maior que zero: IBS UF, IBS Municipal "
                  "ou CBS."));
}

void TValidadorProdutoFiscal::ValidarDevolucao()
{
    const QString cst = Campo("CST_IBS_DEVOL");
    // The return CST switches this check on; a return CFOP filled without it is not examined.
    if (cst.isEmpty()) return;
    const QString cfop = Campo("CFOP_DEVOLUCAO");
    if (cfop.isEmpty())
        AddErro(u("CST IBS Devolução preenchido (") + q(cst) + u("), porém ") +
                u("CFOP de Devolução está vazio. Informe um CFOP para que a NFe ") +
                u("de devolução possa ser emitida."));
    else if (cfop.size() != 4)
        AddErro(u("CFOP de Devolução ") + q(cfop) + u(" inválido: deve ter 4 dígitos."));
    else if (!soDigitos(cfop))
        AddErro(u("CFOP de Devolução ") + q(cfop) + u(" deve conter apenas números."));
    else if (!QStringLiteral("12356").contains(cfop.at(0)))
        AddErro(u("CFOP de Devolução ") + q(cfop) + u(" tem 1º dígito inválido. ") +
                u("CFOPs de devolução começam com 1/2/3 (entrada) ou 5/6 (saída)."));
}

void TValidadorProdutoFiscal::ValidarExterior()
{
    const QString cfop = Campo("CFOP");
    // A CFOP of the wrong length is left to ValidarCFOP. Only those starting with 7 need the
    // export CST.
    if (cfop.size() != 4 || !cfop.startsWith(QLatin1Char('7')) || !Campo("CST_IBS_EXTERIOR").isEmpty()) return;
    AddErro(u("CFOP de saída ") + q(cfop) + u(" indica exportação, mas ") +
            u("CST IBS Exterior está vazio. NFe de exportação pós-Reforma ") +
            u("exige o grupo gIBSExt com CST específico."));
}

void TValidadorProdutoFiscal::ValidarUnidadeTributavel()
{
    // The unit rules matter only to a product with a positive ALIQ_IS.
    if (CampoFloat("ALIQ_IS") <= 0) return;
    const QString un = Campo("UNIDADE"), t = Campo("UNIDADE_TRIBUTAVEL");
    const double f = CampoFloat("FATOR_CONV_TRIBUTAVEL");
    if (t.isEmpty()) return;
    // Case is ignored, so "un" and "UN" are the same unit.
    if (t.compare(un, Qt::CaseInsensitive) == 0) {
        // 0 is accepted along with 1, since an empty factor also reads as 0. A factor of 2.5 is
        // refused and shown as "2,5". With different units, such as CX and KG, any positive factor
        // passes.
        if (f != 1 && f != 0)
            AddErro(u("Unidade comercial igual à tributável (") + q(un) + u("), porém ") + u("fator de conversão é ") +
                    numeroCurto(f) + u(". Deve ser 1 quando as unidades são iguais."));
    } else if (f <= 0) {
        AddErro(u("Unidade tributável ") + q(t) + u(" diferente da comercial ") + q(un) +
                u(", mas fator de conversão é zero ou negativo. ") + u("Informe um fator > 0."));
    }
}
