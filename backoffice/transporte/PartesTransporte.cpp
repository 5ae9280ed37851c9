/*
 * Checks a transport party before it is saved and turns postcode and CNPJ look-ups into values
 * ready for a registry's fields. ConferirParte stops at the first failure and returns it, leaving
 * the message to its caller. The two look-ups show their own messages and return nothing on
 * failure, so their callers need no message of their own. Both clean the service's texts with
 * limpo, search the city table for the IBGE code and keep the service's own code beside it, so
 * that the caller can choose.
 */
#include "backoffice/transporte/PartesTransporte.h"

#include "backoffice/empresa/ConsultasWeb.h"
#include "common/base/FiscException.h"
#include "common/base/InscricaoEstadual.h"
#include "common/base/Servico.h"
#include "common/base/ServicoDialogo.h"
#include "common/base/Validadores.h"
#include "common/dados/Dados.h"

#include <QRegularExpression>

namespace transporte {

namespace {

QString u(const char* s)
{
    // Accented words such as "JURÍDICA" are compared as well as shown, so the literal has to be
    // decoded as UTF-8 for the comparison to match.
    return QString::fromUtf8(s);
}

QString limpo(const QString& s, int largura)
{
    // Trimming comes before the cut so that leading blanks do not use up the width: " sp " at
    // width 2 gives "SP".
    return s.trimmed().toUpper().left(largura);
}

int codigoIbge(TDados& dados, const QString& cidade, const QString& uf)
{
    return dados.BuscaCodigoIbge(cidade.trimmed().toUpper(), uf.trimmed().toUpper());
}

} // namespace

std::optional<TRecusaParte> ConferirParte(const TDadosParte& p)
{
    const auto recusa = [](const QString& m, const char* campo) { return TRecusaParte{m, QString::fromLatin1(campo)}; };
    const QString pessoa = p.pessoa.trimmed();
    const QString documento = p.documento.trimmed();
    if (pessoa.isEmpty()) return recusa(QStringLiteral("Digite o Tipo de Pessoa!"), "PESSOA");
    // The edit mask's punctuation alone is no document.
    if (!documento.contains(QRegularExpression(QStringLiteral("[0-9A-Za-z]")))) return recusa(QStringLiteral("Digite CNPJ!"), "CNPJ");
    if (p.nome.trimmed().isEmpty()) return recusa(QStringLiteral("Digite NOME!"), "NOME");
    QString erro;
    if (pessoa == u("FÍSICA")) {
        // The exemption is for the masked text exactly; eleven zeros without punctuation go to the
        // validator.
        if (documento != QLatin1String("000.000.000-00") && !Validadores::ValidarCPF(documento, &erro)) return recusa(erro, "CNPJ");
    } else if (pessoa == u("JURÍDICA")) {
        if (documento != QLatin1String("00.000.000/0000-00") && !Validadores::ValidarCNPJ(documento, &erro))
            return recusa(erro, "CNPJ");
        const QString ie = p.ie.trimmed();
        if (!ie.isEmpty() && ie != QLatin1String("0")) {
            // An empty text from this check means that the registration was accepted.
            const QString motivo = FiscDFeUtil::ValidarIEMensagem(ie, p.uf.trimmed());
            if (!motivo.isEmpty()) return recusa(motivo, "IE");
        }
    }
    if (p.endereco.trimmed().isEmpty()) return recusa(u("Digite ENDEREÇO!"), "ENDERECO");
    if (p.bairro.trimmed().isEmpty()) return recusa(QStringLiteral("Digite BAIRRO!"), "BAIRRO");
    if (p.cidade.trimmed().isEmpty()) return recusa(QStringLiteral("Digite MUNICIPIO!"), "CIDADE");
    if (p.uf.trimmed().isEmpty()) return recusa(QStringLiteral("Digite UF!"), "UF");
    return std::nullopt;
}

std::optional<TEnderecoParte> ConsultarCep(TDados& dados, const QString& cep, int larguraCidade)
{
    try {
        const std::vector<empresa::TEnderecoCep> r = TServico<empresa::IConsultaCep>::Atual().BuscarPorCEP(TDados::SoNumero(cep));
        // Street, district and city decide together: an answer carrying just a state or an IBGE
        // code counts as not found.
        const auto vazio = [](const empresa::TEnderecoCep& e) {
            return e.logradouro.trimmed().isEmpty() && e.bairro.trimmed().isEmpty() && e.cidade.trimmed().isEmpty();
        };
        if (r.empty() || vazio(r.front())) {
            TDialogo::Mensagem(u("Nenhum Endereço encontrado"));
            return std::nullopt;
        }
        const empresa::TEnderecoCep& e = r.front();
        TEnderecoParte p;
        // With no street type the joining blank is trimmed away, so "" and "Rua A" give "RUA A".
        p.endereco = limpo(e.tipoLogradouro + QLatin1Char(' ') + e.logradouro, 50);
        p.bairro = limpo(e.bairro, 35);
        p.cidade = limpo(e.cidade, larguraCidade);
        p.uf = limpo(e.uf, 2);
        // The search takes the service's whole city name, since p.cidade may have been cut to
        // larguraCidade.
        p.ibge = codigoIbge(dados, e.cidade, e.uf);
        p.ibgeServico = e.ibge.trimmed();
        return p;
    } catch (const std::exception& e) {
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

std::optional<TEnderecoParte> ConsultarCnpj(TDados& dados, const QString& pessoa, const QString& documento, int larguraCidade)
{
    try {
        if (pessoa.trimmed() != u("JURÍDICA")) {
            TDialogo::Mensagem(u("Não é possivel buscar informações de pessoas físicas!"));
            return std::nullopt;
        }
        QString erro;
        // The throw lands in the catch below, which shows the validator's text; the service is not
        // called for an invalid number.
        if (!Validadores::ValidarCNPJ(documento, &erro)) throw EFiscException(erro);
        empresa::TPessoaCnpj c;
        c.Clear();
        c = TServico<empresa::IConsultaCnpj>::Atual().BuscaCNPJ(documento);
        // Either a company name or a street is enough for the answer to be used.
        if (c.razao.trimmed().isEmpty() && c.logradouro.trimmed().isEmpty()) {
            TDialogo::Mensagem(u("Nenhuma informação encontrada para este CNPJ."));
            return std::nullopt;
        }
        TEnderecoParte p;
        p.nome = limpo(c.razao, 50);
        p.fantasia = limpo(c.fantasia, 50);
        p.endereco = limpo(c.logradouro, 50);
        p.numero = limpo(c.numero, 10);
        p.bairro = limpo(c.bairro, 35);
        p.cidade = limpo(c.municipio, larguraCidade);
        p.uf = limpo(c.uf, 2);
        // Punctuation goes before the cut: "12.345-678" becomes "12345678", where cutting first
        // would lose digits.
        p.cep = TDados::SoNumero(c.cep).left(8);
        p.ibge = codigoIbge(dados, c.municipio, c.uf);
        p.ibgeServico = c.ibge.trimmed();
        return p;
    } catch (const std::exception& e) {
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

} // namespace transporte
